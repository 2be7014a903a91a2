/*
 * Implements the machine clock, floored to whole seconds, and a manual clock that holds a moment
 * taken from a local time.
 */
#include "core/clock.h"

#include "core/local_time.h"

namespace ravelin {

DATETIME Clock::localNow() const {
    return localTimeAt(now());
}

Instant SystemClock::now() const {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

std::chrono::nanoseconds SystemClock::timeUntil(Instant moment) const {
    // Measured against the unfloored system time: using the floored now() would make the wait up
    // to a second too long.
    return moment - std::chrono::system_clock::now();
}

ManualClock::ManualClock(const DATETIME& localNow) : m_now(momentsOfLocalTime(localNow).first) {}

void ManualClock::set(const DATETIME& localNow) {
    m_now = momentsOfLocalTime(localNow).first;
}

} // namespace ravelin
