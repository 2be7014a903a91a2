#pragma once

#include <chrono>
#include <cstdint>

namespace ravelin {

// A calendar instant in local time, in the field order the job files and calendar rules use.
struct DATETIME {
    std::int32_t day = 1;
    std::int32_t month = 1;
    std::int32_t year = 1900;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int32_t millisecond = 0;

    friend bool operator==(const DATETIME&, const DATETIME&) = default;
};

// A moment in real time, in whole seconds. Unlike local time it never repeats or skips when the
// clocks are put back or forward, so runs wait and timers tell their slots apart by it.
using Instant = std::chrono::sys_seconds;

// Where the current time comes from. Everything that reads the time takes a Clock, so that
// schedules and system variables can be tested with a simulated one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
    // How long it is from now until moment, as precisely as the clock can tell (negative once it
    // has passed). A run rests that long before it looks at its timers again.
    virtual std::chrono::nanoseconds timeUntil(Instant moment) const { return moment - now(); }
    // The local time of now() in whole seconds (millisecond 0); 1 January 1900 00:00:00 when it
    // cannot be told.
    DATETIME localNow() const;
};

// The machine's clock.
class SystemClock final : public Clock {
public:
    Instant now() const override;
    std::chrono::nanoseconds timeUntil(Instant moment) const override;
};

// A clock that shows whatever it was last set to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Instant now) : m_now(now) {}
    // Set to a local time: the first moment the local clock shows it (see momentsOfLocalTime).
    explicit ManualClock(const DATETIME& localNow);
    Instant now() const override { return m_now; }
    void set(Instant now) { m_now = now; }
    void set(const DATETIME& localNow);

private:
    Instant m_now;
};

} // namespace ravelin
