#pragma once

// How a timer's settings read in the information list, and the resource strings (weekday names,
// ordinal days) those texts are built from.

#include "info_row.h"
#include "timer_settings.h"

#include <string_view>
#include <vector>

namespace ravelin {

class Catalogue;

// The German text of a timer resource string: 3100 "Montag" to 3106 "Sonntag", 3115 "letzten",
// 3165 " ", 3166 "1." to 3196 "31.", 3197 "Ultimo"; empty for other ids.
std::string_view timerResourceString(int id);

// The rows "TimerFrame" (only with a date frame), "TimerDay" and "TimerTime", labelled with their
// "INFOPROMPT" texts and described with "INFO" texts.
std::vector<InfoRow> timerInfoRows(const TimerSettings& settings, const Catalogue& catalogue);

} // namespace ravelin
