#include "core/calendar.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ravelin {

namespace {

// Days from 0000-03-01 of the proleptic calendar, counted in 400-year eras, so that the leap day
// falls at the end of each computational year.
constexpr int kEraDays = 146097;

constexpr int daysFromCivil(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * kEraDays + dayOfEra;
}

constexpr int kDaysFrom0000To1600 = daysFromCivil(1600, 1, 1);

} // namespace

bool isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int monthLength(int month, int year) {
    static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 30;
    }
    return month == 2 && isLeapYear(year) ? 29 : kLengths[month - 1];
}

bool isValidDate(const DATETIME& value) {
    return value.year >= 1600 && value.year <= 9999 && value.month >= 1 && value.month <= 12 &&
           value.day >= 1 && value.day <= monthLength(value.month, value.year);
}

bool isValidTime(const DATETIME& value) {
    return value.hour >= 0 && value.hour <= 23 && value.minute >= 0 && value.minute <= 59 &&
           value.second >= 0 && value.second <= 59 && value.millisecond >= 0 &&
           value.millisecond <= 999;
}

int dayNumber(const DATETIME& value) {
    if (!isValidDate(value)) {
        return 0;
    }
    return daysFromCivil(value.year, value.month, value.day) - kDaysFrom0000To1600;
}

DATETIME dateFromDayNumber(int number) {
    // Counted in 64 bits: near the ends of the int range the shift to year 0 and the era's
    // rounding would overflow. Every int day number lies within some ±5.9 million years, so the
    // year fits the record.
    const std::int64_t days = std::int64_t{number} + kDaysFrom0000To1600;
    const std::int64_t era = (days >= 0 ? days : days - (kEraDays - 1)) / kEraDays;
    const auto dayOfEra = static_cast<int>(days - era * kEraDays);
    const int yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / (kEraDays - 1)) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int shiftedMonth = (5 * dayOfYear + 2) / 153;
    DATETIME result;
    result.day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    result.month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    result.year = static_cast<std::int32_t>(yearOfEra + era * 400 + (result.month <= 2 ? 1 : 0));
    return result;
}

int weekdayNumber(int number) {
    // Reduced first, so that day numbers near the ends of the int range do not overflow.
    return (number % 7 + 7 + 6) % 7;
}

int weekdayBit(int weekday) {
    if (weekday < 0 || weekday > 6) {
        return 0;
    }
    // Monday is the lowest bit; Sunday (0) comes last.
    return 1 << ((weekday + 6) % 7);
}

DATETIME addDays(const DATETIME& value, int days) {
    // A shift past the ends of the int range stops there instead of overflowing.
    const std::int64_t target = std::int64_t{dayNumber(value)} + days;
    DATETIME result = dateFromDayNumber(static_cast<int>(std::clamp<std::int64_t>(
        target, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    result.hour = value.hour;
    result.minute = value.minute;
    result.second = value.second;
    result.millisecond = value.millisecond;
    return result;
}

} // namespace ravelin
