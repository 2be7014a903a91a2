#pragma once

// When a timer fires. Every instant the timer is polled at is mapped to a slot: the scheduled
// instant it belongs to (the fixed time of the day, or the latest repetition boundary not after
// it). A slot fires once, at the first poll that falls into it.
//
// The rules speak of local time, but a run lives in real time, and the two part when the clocks
// are put forward or back. A fixed time fires once a day: at the moment the local clock first
// shows it, or, when the clocks skip it, at the first moment after the gap. Repetitions follow
// real time: boundaries skipped by the clocks do not happen, and those of a repeated hour happen
// in both passes, an interval of real time apart. So slots are told apart by the moment they
// began, not by their local time.

#include "objects/events/timer_settings.h"

#include <optional>

namespace ravelin {

// True when the frame and the day rule admit the date of value.
// Choices beyond the plain rules: a monthly day kUltimoDay matches the last day of every month,
// index kLastWeekdayIndex the last occurrence of the weekday in the month, and an interval of
// fewer than one day never matches.
bool timerDayMatches(const TimerSettings& settings, const DATETIME& value);

// The slot a local time belongs to, as a local time, or nullopt when the timer is not due then: a
// day the rules exclude, a time outside the minute after the fixed time (cut at 23:59:59) or
// outside the window, or an unknown mode, repeat unit or a repeat interval below one second.
std::optional<DATETIME> timerSlot(const TimerSettings& settings, const DATETIME& now);

// The slot the moment now belongs to, as the moment the slot began, or nullopt when the timer is
// not due. A fixed time's slot lasts a minute of real time, within its day.
std::optional<Instant> timerSlotMoment(const TimerSettings& settings, Instant now);

// The earliest moment after `after` whose slot exists and differs from lastSlot (null when
// nothing fired yet), searched up to 400 years ahead and not past 9999; nullopt when there is
// none. Polling only at these moments fires exactly the slots that polling every second would.
std::optional<Instant> nextTimerCandidate(const TimerSettings& settings, Instant after,
                                          const Instant* lastSlot);

} // namespace ravelin
