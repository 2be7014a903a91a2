#pragma once

// The units in which people state intervals and ages ("every 4 hours", "older than 2 weeks"):
// codes 1 (seconds) to 8 (years), their keywords in job files and their display keys.

#include "core/clock.h"

#include <string_view>

namespace ravelin {

enum TimeUnit {
    kTuSeconds = 1,
    kTuMinutes = 2,
    kTuHours = 3,
    kTuDays = 4,
    kTuWeeks = 5,
    kTuMonths = 6,
    kTuQuarters = 7,
    kTuYears = 8,
};

// The code of a keyword ("Days", "hours" ...), compared without regard to case; 0 when unknown.
int timeUnitFromKeyword(std::string_view keyword);
// The keyword written to files; empty for a code outside 1 to 8.
std::string_view timeUnitKeyword(int unit);
// The "INFO" catalogue key of the unit's display text ("TuHours" ...); empty for quarters and
// for unknown codes.
std::string_view timeUnitDisplayKey(int unit);

// value plus count units (weeks as 7 days, quarters as 3 months), with the carries of
// addToDateTime; an unknown unit adds nothing.
DATETIME addTimeUnits(const DATETIME& value, int unit, int count);

} // namespace ravelin
