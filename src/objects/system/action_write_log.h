#pragma once

// Adds a time-stamped line to a log file, or an entry to the system log filed under "Runhost".

#include "core/object_families.h"
#include "core/with_settings.h"

#include <string>

namespace ravelin {

namespace log_class {
inline constexpr int kError = 1;
inline constexpr int kWarning = 2;
inline constexpr int kInfo = 3;
} // namespace log_class

namespace log_dest {
inline constexpr int kFile = 1;
inline constexpr int kAppLog = 2;
} // namespace log_dest

struct WriteLogSettings {
    int logClass = log_class::kError; // priority of system-log entries
    int dest = log_dest::kAppLog;
    std::string file{}; // may hold variable references
    std::string text{}; // may hold variable references
    friend bool operator==(const WriteLogSettings&, const WriteLogSettings&) = default;
};

class ACTION_WRITE_LOG final : public WithSettings<ACTION, WriteLogSettings> {
public:
    enum PropertyId { kPropClass = 450, kPropDest = 451, kPropText = 452, kPropFile = 453 };

    // What the system-log entries are filed under, and the event identifier they carry.
    static constexpr std::string_view kLogIdentifier = "Runhost";
    static constexpr int kEventId = 1;

    using WithSettings::WithSettings;

    PropertyTable ownProperties() const override;

    // Appends the line (creating the file's folders) or writes the system-log entry of the
    // run's SystemLog. Return code Ok, or Error with a level-3 line when that fails.
    void Start(VARLIST& variables) override;
    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;

private:
    int appendToFile(const VARLIST& store, const std::string& path, const std::string& text);
    int writeSystemLog(const VARLIST& store, const std::string& text);
};

// "YYYY-MM-DD HH:MM:SS text" cut to 1999 characters, then carriage return and line feed; control
// characters in text are written out (see escapeControls).
std::string logFileLine(const DATETIME& now, std::string_view text);

} // namespace ravelin
