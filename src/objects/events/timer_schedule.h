#pragma once

// When a timer fires. Every instant the timer is polled at is mapped to a slot: the scheduled
// instant it belongs to (the fixed time of the day, or the latest repetition boundary not after
// it). A slot fires once, at the first poll that falls into it.

#include "objects/events/timer_settings.h"

#include <optional>

namespace ravelin {

// True when the frame and the day rule admit the date of value.
// Choices beyond the plain rules: a monthly day kUltimoDay matches the last day of every month,
// index kLastWeekdayIndex the last occurrence of the weekday in the month, and an interval of
// fewer than one day never matches.
bool timerDayMatches(const TimerSettings& settings, const DATETIME& value);

// The slot now belongs to, or nullopt when the timer is not due at now: a day the rules exclude,
// a time outside the minute after the fixed time (cut at 23:59:59) or outside the window, or an
// unknown mode, repeat unit or a repeat interval below one second.
std::optional<DATETIME> timerSlot(const TimerSettings& settings, const DATETIME& now);

// The earliest whole second after `after` whose slot exists and differs from lastSlot (null when
// nothing fired yet), searched up to 400 years ahead and not past 9999; nullopt when there is
// none. Polling only at these instants fires exactly the slots that polling every second would.
std::optional<DATETIME> nextTimerCandidate(const TimerSettings& settings, const DATETIME& after,
                                           const DATETIME* lastSlot);

} // namespace ravelin
