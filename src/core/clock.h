#pragma once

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

// Where the current local time comes from. Everything that reads the time takes a Clock, so that
// schedules and system variables can be tested with a simulated one.
class Clock {
public:
    virtual ~Clock() = default;
    // Local time in whole seconds (millisecond 0); 1 January 1900 00:00:00 when the local time
    // cannot be obtained.
    virtual DATETIME localNow() const = 0;
};

// The machine's local time.
class SystemClock final : public Clock {
public:
    DATETIME localNow() const override;
};

// A clock that shows whatever it was last set to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(const DATETIME& now) : m_now(now) {}
    DATETIME localNow() const override { return m_now; }
    void set(const DATETIME& now) { m_now = now; }

private:
    DATETIME m_now;
};

} // namespace ravelin
