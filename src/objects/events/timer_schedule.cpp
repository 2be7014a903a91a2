/*
 * Decides when a timer fires. insideFrame and dayRuleMatches admit dates, timeWindow and slotAt
 * map a second of the day to the start of its slot, and timerSlotMoment turns a real moment into
 * the real moment its slot began, by way of local time. nextTimerCandidate searches forward from
 * admitted day to admitted day and, for repeated times, from boundary to boundary, bounded by
 * searchEnd. The functions keep no state; every result depends only on the settings and the
 * moments passed in.
 */
#include "objects/events/timer_schedule.h"

#include "core/calendar.h"
#include "core/local_time.h"

#include <algorithm>
#include <cstdint>

namespace ravelin {

namespace {

constexpr int kLastSecondOfDay = 86399;
// A fixed time fires within this much real time after it.
constexpr std::chrono::seconds kFixedWindow{60};
// Every weekday and month pattern repeats after 400 Gregorian years.
constexpr int kSearchDays = 146097;

// Both frame dates are included, and an unknown frame mode admits no day.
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
    // On 31 January a monthly day of 31 and kUltimoDay both match.
    const bool lastDay = value.day == monthLength(value.month, value.year);
    return std::any_of(settings.monthlyDays.begin(), settings.monthlyDays.end(), [&](int day) {
        return day != 0 && (day == value.day || (day == kUltimoDay && lastDay));
    });
}

bool monthlyWeekdayMatches(const TimerSettings& settings, const DATETIME& value, int weekday) {
    // Days 1 to 7 are index 1, 8 to 14 index 2, and 29 to 31 index 5. In a 30-day month, day 24 is
    // the last occurrence because 24 + 7 = 31 > 30, but day 23 is not.
    const int index = (value.day - 1) / 7 + 1;
    const bool lastOccurrence = value.day + 7 > monthLength(value.month, value.year);
    return std::any_of(settings.monthlyWeekdays.begin(), settings.monthlyWeekdays.end(),
                       [&](const MonthlyWeekday& slot) {
                           // A slot with no weekday bits never matches, so unused slots are
                           // skipped.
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
        // Counting restarts every month: with days = 3 the days 1, 4, 7 … 31 match.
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
    // A negative count is clamped to 0, and 4 hours gives 14400.
    return std::max<std::int64_t>(0, settings.repeatCount * unitSeconds);
}

// The seconds of the day a time rule admits on any admitted day, both ends included.
struct DayWindow {
    std::int64_t first = 0;
    // The default of first 0 and last -1 is an empty window, which callers test as first > last.
    std::int64_t last = -1;
};

DayWindow timeWindow(const TimerSettings& settings) {
    switch (settings.timeMode) {
    case kTimeFixed: {
        const std::int64_t start = secondsOfDay(settings.timeFix);
        // Example: 23:59:30 is second 86370, and the window is cut at 86399 instead of reaching
        // 86430.
        return {start, std::min<std::int64_t>(start + 60, kLastSecondOfDay)};
    }
    case kTimeRepeated:
        // A zero interval gives an empty window, so slotAt never divides by zero.
        if (repeatInterval(settings) <= 0) {
            return {};
        }
        // A start after the end also yields an empty window.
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
    // Finds the latest boundary not after second. From 28800 (08:00) with interval 900, second
    // 30000 gives 28800 + 900 × 1 = 29700. Callers pass a second inside the window, so second ≥
    // from and interval > 0.
    setSecondsOfDay(slot, static_cast<int>(from + interval * ((second - from) / interval)));
    return slot;
}

// The first moment the local clock shows the second `second` of the day `day`.
Instant momentAt(const DATETIME& day, std::int64_t second) {
    DATETIME value = day;
    setSecondsOfDay(value, static_cast<int>(second));
    return momentsOfLocalTime(value).first;
}

// The first day number from `first` to `last` that the frame and the day rule admit.
std::optional<int> nextAdmittedDay(const TimerSettings& settings, int first, int last) {
    // The scan stops once past dateTo, because no later day can be admitted.
    for (int number = first; number <= last; ++number) {
        const DATETIME day = dateFromDayNumber(number);
        if (settings.frameMode == kFrameBetweenDates && compareDates(day, settings.dateTo) > 0) {
            break;
        }
        if (timerDayMatches(settings, day)) {
            return number;
        }
    }
    return std::nullopt;
}

// The first moment after `after` at which the local clock shows the second `second` of the day
// `day`; the second showing when the clocks were put back over it and the first has passed.
Instant nextMomentAt(const DATETIME& day, std::int64_t second, Instant after) {
    DATETIME value = day;
    setSecondsOfDay(value, static_cast<int>(second));
    const LocalTimeMoments moments = momentsOfLocalTime(value);
    if (moments.first > after) {
        return moments.first;
    }
    return moments.last > after ? moments.last : after + std::chrono::seconds(1);
}

// The last day number the search may reach from the day of `from`.
int searchEnd(int from) {
    // The search never runs beyond 31 December 9999.
    return std::min(from + kSearchDays, dayNumber(makeDateTime(9999, 12, 31)));
}

std::optional<Instant> nextFixedCandidate(const TimerSettings& settings, Instant after,
                                          const Instant* lastSlot) {
    const Instant first = after + std::chrono::seconds(1);
    const DATETIME local = localTimeAt(first);
    if (!isValidDate(local)) {
        return std::nullopt;
    }
    const int last = searchEnd(dayNumber(local));
    for (std::optional<int> number = nextAdmittedDay(settings, dayNumber(local), last); number;
         number = nextAdmittedDay(settings, *number + 1, last)) {
        const Instant begin = momentAt(dateFromDayNumber(*number), secondsOfDay(settings.timeFix));
        // Example: fixed at 12:00 and after = 12:00:20 gives candidate 12:00:21, which is 21 s
        // from begin and so still inside the slot. If begin equals lastSlot, that slot has already
        // fired and the next admitted day is tried.
        const Instant candidate = std::max(begin, first);
        if ((lastSlot == nullptr || begin != *lastSlot) && candidate - begin <= kFixedWindow &&
            dayNumber(localTimeAt(candidate)) == *number) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Steps from moment to moment at which the slot may change: the window's start on an admitted
// day, the next boundary, or the moment the clocks change before it.
std::optional<Instant> nextRepeatedCandidate(const TimerSettings& settings, Instant after,
                                             const Instant* lastSlot) {
    using std::chrono::seconds;
    const DayWindow window = timeWindow(settings);
    const std::int64_t interval = repeatInterval(settings);
    Instant moment = after + seconds(1);
    const DATETIME start = localTimeAt(moment);
    if (!isValidDate(start)) {
        return std::nullopt;
    }
    const int last = searchEnd(dayNumber(start));
    while (true) {
        const DATETIME local = localTimeAt(moment);
        const int today = dayNumber(local);
        if (!isValidDate(local) || today > last) {
            return std::nullopt;
        }
        const std::int64_t second = secondsOfDay(local);
        Instant next;
        // On a day that is not admitted, or past the window's end, the search jumps to the
        // window's start on the next admitted day.
        if (!timerDayMatches(settings, local) || second > window.last) {
            const std::optional<int> day = nextAdmittedDay(settings, today + 1, last);
            if (!day) {
                return std::nullopt;
            }
            next = nextMomentAt(dateFromDayNumber(*day), window.first, moment);
        } else if (second < window.first) {
            next = nextMomentAt(local, window.first, moment);
        } else {
            // Inside the window, a slot that differs from the last one makes this moment the
            // answer; otherwise the search moves to the next boundary.
            const std::optional<Instant> slot = timerSlotMoment(settings, moment);
            if (slot && (lastSlot == nullptr || *slot != *lastSlot)) {
                return moment;
            }
            // Example: interval 900 and second 29750 lie in slot 29700, so the boundary is 30600
            // and reached is 850 s later, or earlier if the window ends first.
            const std::int64_t boundary = secondsOfDay(slotAt(settings, local, second)) + interval;
            const Instant reached = moment + seconds(std::min(boundary, window.last + 1) - second);
            next = clockChangeBetween(moment, reached).value_or(reached);
        }
        // Each step advances at least one second, so the loop ends at the latest once today passes
        // last.
        moment = std::max(next, moment + seconds(1));
    }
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

std::optional<Instant> timerSlotMoment(const TimerSettings& settings, Instant now) {
    const DATETIME local = localTimeAt(now);
    // A fixed time is judged in real time: its slot lasts kFixedWindow after the first moment the
    // clock shows it.
    if (settings.timeMode == kTimeFixed) {
        const DayWindow window = timeWindow(settings);
        if (window.first > window.last || !timerDayMatches(settings, local)) {
            return std::nullopt;
        }
        const Instant begin = momentAt(local, window.first);
        if (now < begin || now - begin > kFixedWindow) {
            return std::nullopt;
        }
        return begin;
    }
    const std::optional<DATETIME> slot = timerSlot(settings, local);
    if (!slot) {
        return std::nullopt;
    }
    // In the second pass of a repeated hour the boundary began again.
    const LocalTimeMoments moments = momentsOfLocalTime(*slot);
    return moments.last <= now ? moments.last : moments.first;
}

std::optional<Instant> nextTimerCandidate(const TimerSettings& settings, Instant after,
                                          const Instant* lastSlot) {
    const DayWindow window = timeWindow(settings);
    // An empty window never fires, so there is nothing to search for.
    if (window.first > window.last) {
        return std::nullopt;
    }
    return settings.timeMode == kTimeFixed ? nextFixedCandidate(settings, after, lastSlot)
                                           : nextRepeatedCandidate(settings, after, lastSlot);
}

} // namespace ravelin
