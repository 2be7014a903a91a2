#pragma once

// The text forms of dates, times and weekday sets in job files, and the template formatter that
// fills date fields into catalogue texts and file names.

#include "core/clock.h"

#include <string>
#include <string_view>

namespace ravelin {

// "YYYY-MM-DD", "HH:MM:SS" and "YYYY-MM-DD HH:MM:SS".
std::string formatDate(const DATETIME& value);
std::string formatTime(const DATETIME& value);
std::string formatDateTime(const DATETIME& value);

// The parsers read the text as a run of signed integers ("-" and digits), skipping exactly one
// character (any separator) after each. A missing number at the end is 0, a position without
// digits reads 0. Each sets only its own fields of target:
// readDate year, month, day; readTime hour, minute, second and millisecond 0; readDateTime all.
void readDate(std::string_view text, DATETIME& target);
void readTime(std::string_view text, DATETIME& target);
void readDateTime(std::string_view text, DATETIME& target);

// text with the placeholders filled from value: <dd> <d> <MM> <M> <yy> <yyyy> <HH> <hh> <mm> <ss>
// <pm> <PM> (hh on the 12-hour clock, pm "am"/"pm", PM "AM"/"PM"). Other bracketed names stay as
// they are, a "<" without a later ">" is an ordinary character. "<>" is dropped and the rest of
// the text is left untouched, so formatting the result again with a second record fills the
// placeholders after it: that is how one text names two dates.
std::string formatTemplate(std::string_view text, const DATETIME& value);

// The set weekday bits (Monday 1 ... Sunday 64) as English names joined by "," in alphabetical
// order ("Friday,Monday"); empty for no bits.
std::string formatWeekdayList(int weekdayBits);
// The bits of the names in a ","-separated list, names compared without regard to case; unknown
// names are skipped.
int parseWeekdayList(std::string_view text);

} // namespace ravelin
