#pragma once

// Between real time and the local time of the process's time zone (TZ, or the system's zone).
// Runs wait and timers count in real time; people and the calendar rules see local time. The two
// part when the clocks are put forward (local times in the gap never happen) or back (local times
// in the repeated hour happen twice).

#include "core/clock.h"

#include <optional>

namespace ravelin {

// The local time of a moment; 1 January 1900 00:00:00 when it cannot be told.
DATETIME localTimeAt(Instant moment);

// When the local clock shows a local time. first and last differ when the clocks are put back
// over it and show it twice; when they are put forward over it, it never shows and both are the
// moment of the jump, the first after the gap.
struct LocalTimeMoments {
    Instant first;
    Instant last;
};
LocalTimeMoments momentsOfLocalTime(const DATETIME& local);

// The first moment in (from, to] at which the local clock's distance to real time differs from
// the one at from: where the clocks are put forward or back. nullopt when it stays the same
// throughout (one change at most is looked for).
std::optional<Instant> clockChangeBetween(Instant from, Instant to);

} // namespace ravelin
