#pragma once

// The operating system's log of application events: the systemd journal where one runs, the
// syslog daemon otherwise. Jobs write entries through this interface so that tests can hand in
// a recording one.

#include <string_view>

namespace ravelin {

enum class SystemLogPriority { Error, Warning, Information };

struct SystemLogEntry {
    std::string_view identifier; // the program the entry is filed under, e.g. "Runhost"
    SystemLogPriority priority = SystemLogPriority::Error;
    int eventId = 0;       // travels as the structured field RAVELIN_EVENT_ID
    std::string_view text; // Windows-1252
};

class SystemLog {
public:
    virtual ~SystemLog() = default;
    // Files one entry. False when the log could not take it (no journal socket accepting it);
    // syslog gives no such answer and counts as taken.
    virtual bool write(const SystemLogEntry& entry) = 0;
};

// The journal when /run/systemd/journal/socket exists, else syslog(3). Thread-safe.
class PlatformSystemLog final : public SystemLog {
public:
    bool write(const SystemLogEntry& entry) override;
};

// The machine's log, for runs that were not handed one of their own. Lives for the program.
SystemLog& platformSystemLog();

} // namespace ravelin
