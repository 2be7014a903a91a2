#pragma once

// How a timer's settings read in the information list.

#include "core/info_row.h"
#include "objects/events/timer_settings.h"

#include <vector>

namespace ravelin {

class Catalogue;

// The rows "TimerFrame" (only with a date frame), "TimerDay" and "TimerTime", labelled with their
// "INFOPROMPT" texts and described with "INFO" texts and, for weekday names and days of the month,
// the catalogue's resource strings (3100 to 3106, 3115, 3166 to 3196, 3197).
std::vector<InfoRow> timerInfoRows(const TimerSettings& settings, const Catalogue& catalogue);

} // namespace ravelin
