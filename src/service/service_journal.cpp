/*
 * Writes the job service's lines, run ends and notices to the systemd journal as structured
 * entries, and reads the run ends back as RunSummary values. Each entry is a list of "NAME=value"
 * texts built by field() and handed to send(), which does nothing when libsystemd is not loaded.
 * readHistory finds run-end entries by RAVELIN_KEY and parses back the start, end, return codes
 * and errors that runEnded wrote. So the two must keep the same field names and separators.
 */
#include "service/service_journal.h"

#include "platform/cp1252.h"
#include "platform/systemd_library.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/syslog.h>
#include <system_error>

namespace ravelin {

namespace {

// Sent with every entry, so all of them are filed under one syslog identifier.
constexpr std::string_view kIdentifier = "SYSLOG_IDENTIFIER=ravelin";

long long microseconds(Instant moment) {
    return std::chrono::duration_cast<std::chrono::microseconds>(moment.time_since_epoch()).count();
}

// Sends the fields ("NAME=value", values may hold line breaks) as one entry.
void send(const std::vector<std::string>& fields) {
    // Without the library there is no journal to write to, as there is none when the journal
    // service does not run.
    const SystemdLibrary* library = systemdLibrary();
    if (library == nullptr) {
        return;
    }
    // The iovecs point into the caller's strings, which stay alive until sd_journal_sendv returns
    // because the caller holds fields.
    std::vector<iovec> parts;
    parts.reserve(fields.size());
    for (const std::string& field : fields) {
        parts.push_back({const_cast<char*>(field.data()), field.size()});
    }
    library->sd_journal_sendv(parts.data(), static_cast<int>(parts.size()));
}

std::string field(std::string_view name, std::string_view value) {
    std::string text(name);
    text += '=';
    text += value;
    return text;
}

int priorityOf(NoticeLevel level) {
    switch (level) {
    case NoticeLevel::Error:
        return LOG_ERR;
    case NoticeLevel::Warning:
        return LOG_WARNING;
    case NoticeLevel::Info:
        break;
    }
    return LOG_INFO;
}

} // namespace

void JournalServiceLog::runLine(std::string_view job, std::string_view runId,
                                const RunInfoLine& line) {
    const std::string object = cp1252ToUtf8(line.objectName);
    std::string message = std::string(job) + ": ";
    // An empty object name leaves its prefix out of MESSAGE, so "Backup: : copied" never appears.
    // RAVELIN_OBJECT is still sent, with an empty value.
    if (!object.empty()) {
        message += object + ": ";
    }
    message += cp1252ToUtf8(line.message);
    // Levels 1 and 2 are sent as informational and higher levels as debug: a level-3 line gets
    // LOG_DEBUG.
    std::vector<std::string> fields{
        field("MESSAGE", message),
        field("PRIORITY", std::to_string(line.level <= 2 ? LOG_INFO : LOG_DEBUG)),
        std::string(kIdentifier),
        field("RAVELIN_JOB", job),
        field("RAVELIN_OBJECT", object),
        field("RAVELIN_KEY", line.key),
        field("RAVELIN_LEVEL", std::to_string(line.level)),
    };
    // RAVELIN_RUN is left out for lines written between runs, when runId is empty.
    if (!runId.empty()) {
        fields.push_back(field("RAVELIN_RUN", runId));
    }
    if (!line.variables.empty()) {
        fields.push_back(field("RAVELIN_VARIABLES", cp1252ToUtf8(line.variables)));
    }
    send(fields);
}

void JournalServiceLog::runEnded(const RunSummary& summary) {
    std::string message = summary.job + ": run ended " + summary.outcome;
    if (!summary.errors.empty()) {
        message += ": " + joinTexts(summary.errors, "; ");
    }
    // Only "ok" is informational and only "stopped" is a warning. "failed", "aborted" and any
    // other outcome are errors.
    const int priority = summary.outcome == kOutcomeOk        ? LOG_INFO
                         : summary.outcome == kOutcomeStopped ? LOG_WARNING
                                                              : LOG_ERR;
    // In MESSAGE the errors are joined by "; ", but in RAVELIN_ERRORS they are joined by line
    // breaks, the separator readHistory splits at. The return codes are joined by commas for the
    // same reason.
    send({field("MESSAGE", message), field("PRIORITY", std::to_string(priority)),
          std::string(kIdentifier), field("RAVELIN_JOB", summary.job),
          field("RAVELIN_KEY", kRunEndedKey), field("RAVELIN_RUN", summary.runId),
          field("RAVELIN_OUTCOME", summary.outcome),
          field("RAVELIN_RETURN_CODES", joinTexts(summary.returnCodes, ",")),
          field("RAVELIN_START", std::to_string(microseconds(summary.start))),
          field("RAVELIN_END", std::to_string(microseconds(summary.end))),
          field("RAVELIN_ERRORS", joinTexts(summary.errors, "\n"))});
}

void JournalServiceLog::notice(NoticeLevel level, std::string_view job, std::string_view text) {
    std::vector<std::string> fields{
        field("MESSAGE",
              job.empty() ? std::string(text) : std::string(job) + ": " + std::string(text)),
        field("PRIORITY", std::to_string(priorityOf(level))), std::string(kIdentifier)};
    if (!job.empty()) {
        fields.push_back(field("RAVELIN_JOB", job));
    }
    send(fields);
}

namespace {

struct JournalCloser {
    void operator()(sd_journal* journal) const { loadedSystemd().sd_journal_close(journal); }
};
using Journal = std::unique_ptr<sd_journal, JournalCloser>;

// The value of a field of the current entry; empty when it has none.
std::string value(sd_journal* journal, const char* name) {
    const void* data = nullptr;
    std::size_t length = 0;
    if (loadedSystemd().sd_journal_get_data(journal, name, &data, &length) < 0) {
        return {};
    }
    // sd_journal_get_data yields the whole "NAME=value" text, which is not zero-terminated, so the
    // value is whatever follows the first "=". A missing field or a failed call gives an empty
    // text.
    const std::string_view entry(static_cast<const char*>(data), length);
    const std::size_t equals = entry.find('=');
    return equals == std::string_view::npos ? std::string() : std::string(entry.substr(equals + 1));
}

Instant momentOf(const std::string& text) {
    // std::atoll gives 0 for an empty or non-numeric text, so a missing field reads as the epoch.
    // The microseconds are floored to whole seconds: 1700000000999999 becomes 1700000000 s.
    const long long micro = std::atoll(text.c_str());
    return std::chrono::floor<std::chrono::seconds>(
        std::chrono::sys_time<std::chrono::microseconds>(std::chrono::microseconds(micro)));
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    // An empty text gives no parts, and a trailing separator adds no empty last part. "Ok," gives
    // {"Ok"}, ",Ok" gives {"", "Ok"} and "" gives {}, so a run with no errors reads back with
    // none.
    while (begin < text.size()) {
        std::size_t end = text.find(separator, begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        parts.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

} // namespace

std::optional<std::vector<RunSummary>> readHistory(const HistoryQuery& query, std::string& error) {
    const SystemdLibrary* library = systemdLibrary();
    if (library == nullptr) {
        error = "the journal cannot be opened: libsystemd cannot be loaded: " + systemdFailure();
        return std::nullopt;
    }
    sd_journal* opened = nullptr;
    // When the query names a directory, the journal files there are read; otherwise only the local
    // machine's journal is opened.
    const int status =
        query.directory.empty()
            ? library->sd_journal_open(&opened, SD_JOURNAL_LOCAL_ONLY)
            : library->sd_journal_open_directory(&opened, query.directory.c_str(), 0);
    if (status < 0) {
        error = "the journal cannot be opened: " + std::system_category().message(-status);
        return std::nullopt;
    }
    const Journal journal(opened);
    const std::string keyMatch = field("RAVELIN_KEY", kRunEndedKey);
    // sd-journal combines matches on different fields with AND, so only run-end entries are
    // walked, and only the named job's when a job is given.
    library->sd_journal_add_match(journal.get(), keyMatch.data(), keyMatch.size());
    if (query.job) {
        const std::string jobMatch = field("RAVELIN_JOB", *query.job);
        library->sd_journal_add_match(journal.get(), jobMatch.data(), jobMatch.size());
    }
    if (query.since) {
        // The seek starts the walk at entries logged at or after since. The RAVELIN_END value is
        // checked again below, since it is separate from the entry's own journal time.
        library->sd_journal_seek_realtime_usec(
            journal.get(), static_cast<std::uint64_t>(microseconds(*query.since)));
    }
    std::vector<RunSummary> runs;
    while (library->sd_journal_next(journal.get()) > 0) {
        RunSummary run;
        run.job = value(journal.get(), "RAVELIN_JOB");
        run.runId = value(journal.get(), "RAVELIN_RUN");
        run.outcome = value(journal.get(), "RAVELIN_OUTCOME");
        run.start = momentOf(value(journal.get(), "RAVELIN_START"));
        run.end = momentOf(value(journal.get(), "RAVELIN_END"));
        run.returnCodes = split(value(journal.get(), "RAVELIN_RETURN_CODES"), ',');
        run.errors = split(value(journal.get(), "RAVELIN_ERRORS"), '\n');
        if (query.since && run.end < *query.since) {
            continue;
        }
        runs.push_back(std::move(run));
    }
    // The job is compared again on the value read back, so only entries whose RAVELIN_JOB equals
    // the query's job are returned.
    if (query.job) {
        std::erase_if(runs, [&](const RunSummary& run) { return run.job != *query.job; });
    }
    return runs;
}

} // namespace ravelin
