#include "platform/system_log.h"

#include "platform/cp1252.h"

#include <string>
#include <syslog.h>
#include <system_error>
#include <systemd/sd-journal.h>
#include <unistd.h>

namespace ravelin {

namespace {

int syslogPriority(SystemLogPriority priority) {
    switch (priority) {
    case SystemLogPriority::Warning:
        return LOG_WARNING;
    case SystemLogPriority::Information:
        return LOG_INFO;
    case SystemLogPriority::Error:
        break;
    }
    return LOG_ERR;
}

bool journalRuns() {
    return ::access("/run/systemd/journal/socket", F_OK) == 0;
}

bool writeJournal(const SystemLogEntry& entry, const std::string& identifier,
                  const std::string& text) {
    // Every value goes through "%s" so that no text of a job is ever read as a format.
    return sd_journal_send("MESSAGE=%s", text.c_str(), "PRIORITY=%d",
                           syslogPriority(entry.priority), "SYSLOG_IDENTIFIER=%s",
                           identifier.c_str(), "RAVELIN_EVENT_ID=%d", entry.eventId, nullptr) >= 0;
}

void writeSyslog(const SystemLogEntry& entry, const std::string& identifier,
                 const std::string& text) {
    // openlog keeps the pointer, so the identifier must live until closelog.
    ::openlog(identifier.c_str(), LOG_PID, LOG_USER);
    ::syslog(syslogPriority(entry.priority), "%s", text.c_str());
    ::closelog();
}

} // namespace

bool PlatformSystemLog::write(const SystemLogEntry& entry) {
    const std::string identifier = cp1252ToUtf8(entry.identifier);
    const std::string text = cp1252ToUtf8(entry.text);
    if (journalRuns()) {
        return writeJournal(entry, identifier, text);
    }
    writeSyslog(entry, identifier, text);
    return true;
}

SystemLog& platformSystemLog() {
    static PlatformSystemLog log;
    return log;
}

} // namespace ravelin
