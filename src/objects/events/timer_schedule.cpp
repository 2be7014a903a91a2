#include "objects/events/timer_schedule.h"

#include "core/calendar.h"

#include <algorithm>
#include <cstdint>

namespace ravelin {

namespace {

constexpr int kLastSecondOfDay = 86399;
// Every weekday and month pattern repeats after 400 Gregorian years.
constexpr int kSearchDays = 146097;

bool insideFrame(const TimerSettings& settings, const DATETIME& value) {
    switch (settings.frameMode) {
    case kFrameAlways:
        return true;
    case kFrameBetweenDates:
        return compareDates(settings.dateFrom, value) <= 0 &&
               compareDates(value, settings.dateTo) <= 0;
    default:
        return false;
    }
}

bool monthlyDayMatches(const TimerSettings& settings, const DATETIME& value) {
    const bool lastDay = value.day == monthLength(value.month, value.year);
    return std::any_of(settings.monthlyDays.begin(), settings.monthlyDays.end(), [&](int day) {
        return day != 0 && (day == value.day || (day == kUltimoDay && lastDay));
    });
}

bool monthlyWeekdayMatches(const TimerSettings& settings, const DATETIME& value, int weekday) {
    const int index = (value.day - 1) / 7 + 1;
    const bool lastOccurrence = value.day + 7 > monthLength(value.month, value.year);
    return std::any_of(settings.monthlyWeekdays.begin(), settings.monthlyWeekdays.end(),
                       [&](const MonthlyWeekday& slot) {
                           return (slot.weekdays & weekday) != 0 &&
                                  (slot.index == index ||
                                   (slot.index == kLastWeekdayIndex && lastOccurrence));
                       });
}

bool yearlyDateMatches(const TimerSettings& settings, const DATETIME& value) {
    return std::any_of(
        settings.yearlyDates.begin(), settings.yearlyDates.end(),
        [&](const YearlyDate& slot) { return slot.month == value.month && slot.day == value.day; });
}

bool dayRuleMatches(const TimerSettings& settings, const DATETIME& value) {
    const int weekday = weekdayBit(weekdayNumber(dayNumber(value)));
    switch (settings.dayMode) {
    case kDayDaily:
        return true;
    case kDayEveryNDays:
        return settings.days >= 1 && (value.day - 1) % settings.days == 0;
    case kDayWeekly:
        return (settings.weekdays & weekday) != 0;
    case kDayMonthlyDays:
        return monthlyDayMatches(settings, value);
    case kDayMonthlyWeekdays:
        return monthlyWeekdayMatches(settings, value, weekday);
    case kDayYearly:
        return yearlyDateMatches(settings, value);
    default:
        return false;
    }
}

// The seconds between repetitions; 0 when the unit or the count admit none.
std::int64_t repeatInterval(const TimerSettings& settings) {
    std::int64_t unitSeconds = 0;
    switch (settings.repeatUnit) {
    case kTuSeconds:
        unitSeconds = 1;
        break;
    case kTuMinutes:
        unitSeconds = 60;
        break;
    case kTuHours:
        unitSeconds = 3600;
        break;
    default:
        return 0;
    }
    return std::max<std::int64_t>(0, settings.repeatCount * unitSeconds);
}

// The seconds of the day a time rule admits on any admitted day, both ends included.
struct DayWindow {
    std::int64_t first = 0;
    std::int64_t last = -1;
};

DayWindow timeWindow(const TimerSettings& settings) {
    switch (settings.timeMode) {
    case kTimeFixed: {
        const std::int64_t start = secondsOfDay(settings.timeFix);
        return {start, std::min<std::int64_t>(start + 60, kLastSecondOfDay)};
    }
    case kTimeRepeated:
        if (repeatInterval(settings) <= 0) {
            return {};
        }
        return {secondsOfDay(settings.timeFrom), secondsOfDay(settings.timeTo)};
    default:
        return {};
    }
}

// The slot of the second `second` (inside the window) of the day `day`.
DATETIME slotAt(const TimerSettings& settings, const DATETIME& day, std::int64_t second) {
    DATETIME slot = day;
    if (settings.timeMode == kTimeFixed) {
        copyTimePart(slot, settings.timeFix);
        return slot;
    }
    const std::int64_t from = secondsOfDay(settings.timeFrom);
    const std::int64_t interval = repeatInterval(settings);
    setSecondsOfDay(slot, static_cast<int>(from + interval * ((second - from) / interval)));
    return slot;
}

DATETIME atSecond(const DATETIME& day, std::int64_t second) {
    DATETIME value = day;
    setSecondsOfDay(value, static_cast<int>(second));
    return value;
}

// The first second from fromSecond on, on an admitted day, whose slot is not lastSlot.
std::optional<DATETIME> candidateInDay(const TimerSettings& settings, const DATETIME& day,
                                       std::int64_t fromSecond, const DATETIME* lastSlot) {
    const DayWindow window = timeWindow(settings);
    std::int64_t second = std::max(fromSecond, window.first);
    while (second <= window.last) {
        const DATETIME slot = slotAt(settings, day, second);
        if (lastSlot == nullptr || compareDateTimes(slot, *lastSlot) != 0) {
            return atSecond(day, second);
        }
        if (settings.timeMode == kTimeFixed) {
            return std::nullopt; // one slot a day
        }
        second = secondsOfDay(slot) + repeatInterval(settings);
    }
    return std::nullopt;
}

} // namespace

bool timerDayMatches(const TimerSettings& settings, const DATETIME& value) {
    return insideFrame(settings, value) && dayRuleMatches(settings, value);
}

std::optional<DATETIME> timerSlot(const TimerSettings& settings, const DATETIME& now) {
    if (!timerDayMatches(settings, now)) {
        return std::nullopt;
    }
    const DayWindow window = timeWindow(settings);
    const std::int64_t second = secondsOfDay(now);
    if (second < window.first || second > window.last) {
        return std::nullopt;
    }
    return slotAt(settings, now, second);
}

std::optional<DATETIME> nextTimerCandidate(const TimerSettings& settings, const DATETIME& after,
                                           const DATETIME* lastSlot) {
    DATETIME next = after;
    next.millisecond = 0;
    next = addToDateTime(next, {.seconds = 1});
    const DayWindow window = timeWindow(settings);
    if (!isValidDate(next) || window.first > window.last) {
        return std::nullopt;
    }
    const int first = dayNumber(next);
    const int last = std::min(first + kSearchDays, dayNumber(makeDateTime(9999, 12, 31)));
    for (int number = first; number <= last; ++number) {
        const DATETIME day = dateFromDayNumber(number);
        if (settings.frameMode == kFrameBetweenDates && compareDates(day, settings.dateTo) > 0) {
            break;
        }
        if (!timerDayMatches(settings, day)) {
            continue;
        }
        const std::int64_t fromSecond = number == first ? secondsOfDay(next) : 0;
        if (auto candidate = candidateInDay(settings, day, fromSecond, lastSlot)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace ravelin
