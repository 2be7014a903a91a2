#include "core/local_time.h"

#include "core/calendar.h"
#include "core/calendar_arithmetic.h"

#include <algorithm>
#include <ctime>

namespace ravelin {

namespace {

using std::chrono::seconds;

// Day number of 1 January 1970, where real time counts from.
const int kEpochDay = dayNumber(makeDateTime(1970, 1, 1));

// How far the local clock is ahead of real time at moment; 0 when it cannot be told.
seconds utcOffsetAt(Instant moment) {
    const std::time_t time = moment.time_since_epoch().count();
    std::tm parts{};
    if (localtime_r(&time, &parts) == nullptr) {
        return seconds(0);
    }
    return seconds(parts.tm_gmtoff);
}

// The moment at which a clock without offset would show local.
Instant asIfUtc(const DATETIME& local) {
    return Instant(std::chrono::days(dayNumber(local) - kEpochDay) + seconds(secondsOfDay(local)));
}

} // namespace

DATETIME localTimeAt(Instant moment) {
    const std::time_t time = moment.time_since_epoch().count();
    std::tm parts{};
    if (localtime_r(&time, &parts) == nullptr) {
        return DATETIME{};
    }
    return makeDateTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                        parts.tm_min, parts.tm_sec);
}

LocalTimeMoments momentsOfLocalTime(const DATETIME& local) {
    const Instant plain = asIfUtc(local);
    // Offsets lie within a day of zero, so the offsets in force a day before and after are the
    // candidates for the moment(s) the clock shows local.
    const seconds before = utcOffsetAt(plain - std::chrono::days(1));
    const seconds after = utcOffsetAt(plain + std::chrono::days(1));
    std::optional<Instant> first;
    std::optional<Instant> last;
    for (const seconds offset : {before, after}) {
        const Instant moment = plain - offset;
        if (utcOffsetAt(moment) == offset) {
            first = first ? std::min(*first, moment) : moment;
            last = last ? std::max(*last, moment) : moment;
        }
    }
    if (first) {
        return {*first, *last};
    }
    // In a gap: the clock jumps from before the local time to after it somewhere in between.
    const Instant from = plain - std::max(before, after);
    const Instant jump = clockChangeBetween(from, plain - std::min(before, after)).value_or(from);
    return {jump, jump};
}

std::optional<Instant> clockChangeBetween(Instant from, Instant to) {
    const seconds offset = utcOffsetAt(from);
    if (to <= from || utcOffsetAt(to) == offset) {
        return std::nullopt;
    }
    // The offset at low is the old one, at high the new one.
    Instant low = from;
    Instant high = to;
    while (high - low > seconds(1)) {
        const Instant middle = low + (high - low) / 2;
        (utcOffsetAt(middle) == offset ? low : high) = middle;
    }
    return high;
}

} // namespace ravelin
