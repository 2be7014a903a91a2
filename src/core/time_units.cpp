/*
 * Keeps one table of the eight time units, indexed by code minus one, behind the keyword and
 * display-key lookups, and turns a count of units into a CalendarDelta for addToDateTime. unitInfo
 * checks the range before any indexing, so both lookups return an empty view for a bad code.
 */
#include "core/time_units.h"

#include "core/calendar_arithmetic.h"
#include "core/property_table.h"

#include <array>
#include <cstdint>

namespace ravelin {

namespace {

struct UnitInfo {
    std::string_view keyword;
    std::string_view displayKey;
};

// Indexed by code - 1.
constexpr std::array<UnitInfo, 8> kUnits{{
    {"Seconds", "TuSeconds"},
    {"Minutes", "TuMinutes"},
    {"Hours", "TuHours"},
    {"Days", "TuDays"},
    {"Weeks", "TuWeeks"},
    {"Months", "TuMonths"},
    {"Quarters", ""},
    {"Years", "TuYears"},
}};

const UnitInfo* unitInfo(int unit) {
    if (unit < kTuSeconds || unit > kTuYears) {
        return nullptr;
    }
    // Code 3 (hours) reads kUnits[2].
    return &kUnits[static_cast<std::size_t>(unit - 1)];
}

} // namespace

int timeUnitFromKeyword(std::string_view keyword) {
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        if (equalsNoCase(keyword, kUnits[i].keyword)) {
            // The table order follows the codes, so position plus one is the code, and the first
            // match wins.
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

std::string_view timeUnitKeyword(int unit) {
    const UnitInfo* info = unitInfo(unit);
    return info != nullptr ? info->keyword : std::string_view{};
}

std::string_view timeUnitDisplayKey(int unit) {
    const UnitInfo* info = unitInfo(unit);
    return info != nullptr ? info->displayKey : std::string_view{};
}

DATETIME addTimeUnits(const DATETIME& value, int unit, int count) {
    // Widened first so that 7 * n and 3 * n cannot overflow an int.
    const std::int64_t n = count;
    CalendarDelta delta;
    switch (unit) {
    case kTuSeconds:
        delta.seconds = n;
        break;
    case kTuMinutes:
        delta.minutes = n;
        break;
    case kTuHours:
        delta.hours = n;
        break;
    case kTuDays:
        delta.days = n;
        break;
    case kTuWeeks:
        delta.days = 7 * n;
        break;
    case kTuMonths:
        delta.months = n;
        break;
    case kTuQuarters:
        delta.months = 3 * n;
        break;
    case kTuYears:
        delta.years = n;
        break;
    default:
        // No delta is built, so the value comes back unchanged.
        return value;
    }
    return addToDateTime(value, delta);
}

} // namespace ravelin
