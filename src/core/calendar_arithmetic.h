#pragma once

// Building, checking, comparing and shifting DATETIME records. The schedules of the timer and the
// age and wait rules of the file actions all count time with these operations, so they share one
// notion of "a month later" and "the same instant".

#include "core/clock.h"

#include <cstdint>

namespace ravelin {

// A record from its fields, in the order people write a date.
DATETIME makeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0);
// Every field 0 (an "unset" record, not a valid date).
DATETIME clearedDateTime();

// Take over day, month and year / hour, minute, second and millisecond of source.
void copyDatePart(DATETIME& target, const DATETIME& source);
void copyTimePart(DATETIME& target, const DATETIME& source);

// Flags of isValidDateTime.
inline constexpr int kCheckDate = 1;
inline constexpr int kCheckTime = 2;
// With kCheckDate: every month may have 30 days (for day-and-month inputs without a real year).
inline constexpr int kCheckThirtyDayMonths = 4;

// True when the parts named by flags are valid; flags without kCheckDate and kCheckTime check
// nothing and give true.
bool isValidDateTime(const DATETIME& value, int flags);

// -1, 0 or 1 as a is before, equal to or after b: dates by year, month, day; times by hour,
// minute, second, millisecond; both with the date first.
int compareDates(const DATETIME& a, const DATETIME& b);
int compareTimes(const DATETIME& a, const DATETIME& b);
int compareDateTimes(const DATETIME& a, const DATETIME& b);

// hour * 3600 + minute * 60 + second (the millisecond is ignored).
int secondsOfDay(const DATETIME& value);
// Sets the time part from a second of the day, millisecond 0; the date part stays. Values
// outside 0 to 86399 are taken modulo one day.
void setSecondsOfDay(DATETIME& value, int seconds);

// Signed amounts to add; every field may be negative.
struct CalendarDelta {
    std::int64_t years = 0;
    std::int64_t months = 0;
    std::int64_t days = 0;
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
};

// Adds seconds, minutes, hours (carrying into days by floor division, so negative amounts
// borrow), then days through the day number, then months (carrying into years) and years. The
// day is not fitted to the new month: 31 January plus one month is 31 February, which compares
// before 1 March. Adding days to such a day counts on from the first of its month. Dates never
// fall before 1 January 1600; years saturate at the int range.
DATETIME addToDateTime(const DATETIME& value, const CalendarDelta& delta);

// later minus earlier, field by field, each negative field borrowing from the next larger one:
// milliseconds by 1000, seconds and minutes by 60, hours by 24, days by the length of earlier's
// month, months by 12. The years are a plain difference.
DATETIME dateTimeDifference(const DATETIME& earlier, const DATETIME& later);

} // namespace ravelin
