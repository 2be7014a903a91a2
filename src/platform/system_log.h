#pragma once

// The operating system's log of application events: the systemd journal where one runs, the
// syslog daemon otherwise. Jobs write entries through this interface so that tests can hand in
// a recording one.

#include <string>
#include <string_view>
#include <utility>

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
    // Files one entry. False when the log could not take it.
    virtual bool write(const SystemLogEntry& entry) = 0;
};

// Where the machine's log daemons take entries.
struct SystemLogSockets {
    std::string journal = "/run/systemd/journal/socket"; // the journal's native protocol
    std::string syslog = "/dev/log";                     // the classic syslog protocol
};

// Sends each entry to the journal and, when the journal does not take it, to the syslog daemon;
// false when neither took it (no daemon listening, say). Thread-safe.
class PlatformSystemLog final : public SystemLog {
public:
    explicit PlatformSystemLog(SystemLogSockets sockets = {}) : m_sockets(std::move(sockets)) {}
    bool write(const SystemLogEntry& entry) override;

private:
    SystemLogSockets m_sockets;
};

// The machine's log, for runs that were not handed one of their own. Lives for the program.
SystemLog& platformSystemLog();

} // namespace ravelin
