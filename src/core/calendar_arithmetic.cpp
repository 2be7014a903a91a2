/*
 * Builds, checks, compares and shifts DATETIME records. Intermediate sums are kept in 64 bits, and
 * saturated clamps results back into the int32 range. addToDateTime carries the time fields by
 * floor division, moves whole days through the day number of calendar.h, and then shifts month and
 * year without fitting the day. Comparisons work field by field rather than through day numbers,
 * so a record such as 31 February compares by its raw fields.
 */
#include "core/calendar_arithmetic.h"

#include "core/calendar.h"

#include <algorithm>
#include <limits>

namespace ravelin {

namespace {

// Far beyond year 9999, yet small enough that converting it back cannot overflow.
constexpr std::int64_t kLargestDayNumber = std::int64_t{1} << 30;

// Rounds toward negative infinity, unlike C++ division. floorDiv(-1, 60) is -1, not 0. The divisor
// must not be 0.
std::int64_t floorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

std::int32_t saturated(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

int sign(std::int64_t difference) {
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// Adds amount to field, keeps the remainder modulo base and returns the carry.
std::int64_t carryInto(std::int32_t& field, std::int64_t amount, std::int64_t base) {
    // Second 50 plus 75 gives sum 125, carry 2 and field 5. Second 10 minus 20 gives sum -10,
    // carry -1 and field 50.
    const std::int64_t sum = std::int64_t{field} + amount;
    const std::int64_t carry = floorDiv(sum, base);
    field = static_cast<std::int32_t>(sum - carry * base);
    return carry;
}

// The day number, also for a day beyond its month's end (31 February), which an earlier month
// step may have left; such a day counts on from the first of its month.
std::int64_t lenientDayNumber(const DATETIME& value) {
    // Only the first of the month is checked, so a day past the month's end still counts. For 31
    // February 2024 this gives 1 February plus 30, which is 2 March. A year outside 1600 to 9999
    // or a month outside 1 to 12 gives day number 0.
    const DATETIME first = makeDateTime(value.year, value.month, 1);
    if (!isValidDate(first)) {
        return 0;
    }
    return std::int64_t{dayNumber(first)} + value.day - 1;
}

} // namespace

// The initializer lists day, month and year first, so it depends on DATETIME declaring its members
// in that order.
DATETIME makeDateTime(int year, int month, int day, int hour, int minute, int second,
                      int millisecond) {
    return DATETIME{day, month, year, hour, minute, second, millisecond};
}

DATETIME clearedDateTime() {
    return DATETIME{0, 0, 0, 0, 0, 0, 0};
}

void copyDatePart(DATETIME& target, const DATETIME& source) {
    target.day = source.day;
    target.month = source.month;
    target.year = source.year;
}

void copyTimePart(DATETIME& target, const DATETIME& source) {
    target.hour = source.hour;
    target.minute = source.minute;
    target.second = source.second;
    target.millisecond = source.millisecond;
}

// The thirty-day check accepts 30 February and rejects 31 January. Without kCheckDate,
// kCheckThirtyDayMonths has no effect.
bool isValidDateTime(const DATETIME& value, int flags) {
    if ((flags & kCheckDate) != 0) {
        const bool dateOk = (flags & kCheckThirtyDayMonths) != 0
                                ? value.year >= 1600 && value.year <= 9999 && value.month >= 1 &&
                                      value.month <= 12 && value.day >= 1 && value.day <= 30
                                : isValidDate(value);
        if (!dateOk) {
            return false;
        }
    }
    return (flags & kCheckTime) == 0 || isValidTime(value);
}

int compareDates(const DATETIME& a, const DATETIME& b) {
    if (a.year != b.year) {
        return sign(std::int64_t{a.year} - b.year);
    }
    if (a.month != b.month) {
        return sign(std::int64_t{a.month} - b.month);
    }
    return sign(std::int64_t{a.day} - b.day);
}

int compareTimes(const DATETIME& a, const DATETIME& b) {
    if (a.hour != b.hour) {
        return sign(std::int64_t{a.hour} - b.hour);
    }
    if (a.minute != b.minute) {
        return sign(std::int64_t{a.minute} - b.minute);
    }
    if (a.second != b.second) {
        return sign(std::int64_t{a.second} - b.second);
    }
    return sign(std::int64_t{a.millisecond} - b.millisecond);
}

int compareDateTimes(const DATETIME& a, const DATETIME& b) {
    const int dates = compareDates(a, b);
    return dates != 0 ? dates : compareTimes(a, b);
}

// For 1:02:03 this gives 3723. Saturation matters only for fields far outside their ranges.
int secondsOfDay(const DATETIME& value) {
    return saturated(std::int64_t{value.hour} * 3600 + std::int64_t{value.minute} * 60 +
                     value.second);
}

void setSecondsOfDay(DATETIME& value, int seconds) {
    constexpr int kDay = 86400;
    // Reducing first and then adding a day keeps the value non-negative. -1 becomes 86399, which
    // is 23:59:59.
    const int inDay = ((seconds % kDay) + kDay) % kDay;
    value.hour = inDay / 3600;
    value.minute = inDay / 60 % 60;
    value.second = inDay % 60;
    value.millisecond = 0;
}

DATETIME addToDateTime(const DATETIME& value, const CalendarDelta& delta) {
    DATETIME result = value;
    // 23:59:30 plus 45 seconds gives second 75, so 15 with carry 1. Minute 60 becomes 0 with carry
    // 1, and hour 24 becomes 0 with carry 1, which moves the date one day.
    std::int64_t carry = carryInto(result.second, delta.seconds, 60);
    carry = carryInto(result.minute, delta.minutes + carry, 60);
    carry = carryInto(result.hour, delta.hours + carry, 24);
    // When the net day shift is zero the date part is left alone. A 31 February from an earlier
    // month step then stays as it is instead of becoming 2 March.
    if (delta.days + carry != 0) {
        // The lower bound 0 keeps the date at or after 1 January 1600. 2^30 lies far past year
        // 9999 yet still fits an int.
        const std::int64_t number = std::clamp<std::int64_t>(
            lenientDayNumber(result) + delta.days + carry, 0, kLargestDayNumber);
        copyDatePart(result, dateFromDayNumber(static_cast<int>(number)));
    }
    const std::int64_t monthSum = std::int64_t{result.month} + delta.months;
    // This keeps the month in 1 to 12. Month 11 plus 3 gives 14, so yearCarry is 1 and the month
    // is 2. Month 1 minus 1 gives 0, so yearCarry is -1 and the month is 12.
    const std::int64_t yearCarry = floorDiv(monthSum - 1, 12);
    result.month = static_cast<std::int32_t>(monthSum - 12 * yearCarry);
    result.year = saturated(std::int64_t{result.year} + delta.years + yearCarry);
    return result;
}

DATETIME dateTimeDifference(const DATETIME& earlier, const DATETIME& later) {
    std::int64_t millisecond = std::int64_t{later.millisecond} - earlier.millisecond;
    std::int64_t second = std::int64_t{later.second} - earlier.second;
    std::int64_t minute = std::int64_t{later.minute} - earlier.minute;
    std::int64_t hour = std::int64_t{later.hour} - earlier.hour;
    std::int64_t day = std::int64_t{later.day} - earlier.day;
    std::int64_t month = std::int64_t{later.month} - earlier.month;
    std::int64_t year = std::int64_t{later.year} - earlier.year;
    // Borrows one unit of the next field, which is enough when both records hold fields inside
    // their ranges.
    auto borrow = [](std::int64_t& field, std::int64_t& next, std::int64_t base) {
        if (field < 0) {
            field += base;
            --next;
        }
    };
    borrow(millisecond, second, 1000);
    borrow(second, minute, 60);
    borrow(minute, hour, 60);
    borrow(hour, day, 24);
    // The borrow uses the length of earlier's month. From 31 January to 1 March, the day -30
    // becomes 1 and the month 2 becomes 1, giving one month and one day.
    borrow(day, month, monthLength(earlier.month, earlier.year));
    borrow(month, year, 12);
    DATETIME result;
    result.millisecond = saturated(millisecond);
    result.second = saturated(second);
    result.minute = saturated(minute);
    result.hour = saturated(hour);
    result.day = saturated(day);
    result.month = saturated(month);
    // The year has nothing left to borrow from, so it comes out negative when later is before
    // earlier.
    result.year = saturated(year);
    return result;
}

} // namespace ravelin
