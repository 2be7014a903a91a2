/*
 * Writes one text entry either to a file or to the system log. Start expands the text and file
 * path against the run's variables and records the path and destination as result variables. It
 * then calls appendToFile or writeSystemLog by destination and sets the return code from the
 * outcome. logFileLine builds each file entry as one time-stamped line, and appendLine appends it
 * with a single write call.
 */
#include "objects/system/action_write_log.h"

#include "core/catalogue.h"
#include "core/path_setting.h"
#include "core/result_writer.h"
#include "core/run_context.h"
#include "core/taskpool.h"
#include "core/varlist.h"
#include "platform/control_escape.h"
#include "platform/cp1252.h"
#include "platform/system_log.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace ravelin {

namespace {

using S = WriteLogSettings;
using enum ACTION_WRITE_LOG::PropertyId;
using enum PropertyStorage;

// Limits for expanding the text and for the file line before its CRLF ending.
constexpr std::size_t kMaxText = 3999;
constexpr std::size_t kMaxLine = 1999;

constexpr KeywordCode kClasses[] = {
    {"error", log_class::kError},
    {"warning", log_class::kWarning},
    {"info", log_class::kInfo},
};

constexpr KeywordCode kDests[] = {
    {"file", log_dest::kFile},
    {"applog", log_dest::kAppLog},
};

constexpr auto kWriteLogTable = settingsTable<S>({
    {"Class", kPropClass, Attribute, codec::keyword<&S::logClass>(kClasses)},
    {"Dest", kPropDest, Attribute, codec::keyword<&S::dest>(kDests)},
    {"File", kPropFile, ChildElement, codec::text<&S::file>()},
    {"Text", kPropText, ChildElement, codec::text<&S::text>()},
});
static_assert(isSortedByName(kWriteLogTable));

// Unknown class codes are written with error priority.
SystemLogPriority priorityOf(int logClass) {
    switch (logClass) {
    case log_class::kWarning:
        return SystemLogPriority::Warning;
    case log_class::kInfo:
        return SystemLogPriority::Information;
    default:
        return SystemLogPriority::Error;
    }
}

// Unknown class codes give an empty key for the info row's message lookup.
std::string_view classMessageKey(int logClass) {
    switch (logClass) {
    case log_class::kError:
        return "Error";
    case log_class::kWarning:
        return "Warning";
    case log_class::kInfo:
        return "Info";
    default:
        return {};
    }
}

// Writes the whole line in one call, so that lines of writers appending at the same time never
// interleave; the errno of a failure, or 0.
int appendLine(const std::filesystem::path& path, std::string_view line) {
    // O_APPEND puts each write at the current end of the file. O_CREAT creates the file when it is
    // absent, with mode 0666 reduced by the process umask.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return errno;
    }
    ssize_t written = 0;
    // A write interrupted by a signal (EINTR) is retried.
    do {
        written = ::write(descriptor, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    // A short write is reported as ENOSPC. A close failure is reported only when the write itself
    // succeeded.
    int error =
        written < 0 ? errno : (static_cast<std::size_t>(written) < line.size() ? ENOSPC : 0);
    if (::close(descriptor) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

} // namespace

std::string logFileLine(const DATETIME& now, std::string_view text) {
    char stamp[64];
    // The fields are zero-padded to fixed widths and followed by a blank, so with a four-digit
    // year the stamp takes 20 characters.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", now.year, now.month,
                  now.day, now.hour, now.minute, now.second);
    std::string line = stamp;
    // One entry is one line, whatever the values in the text hold.
    line.append(escapeControls(text));
    // The 1999 limit covers the stamp and the escaped text together; the CRLF is added after the
    // cut, so a file line is at most 2001 bytes.
    line.resize(std::min(line.size(), kMaxLine));
    line += "\r\n";
    return line;
}

PropertyTable ACTION_WRITE_LOG::ownProperties() const {
    return kWriteLogTable;
}

void ACTION_WRITE_LOG::Start(VARLIST& variables) {
    WithSettings::Start(variables);
    const std::string text = variables.expand(settings().text, kMaxText);
    const ExpandedPath expanded = expandPathSetting(settings().file, variables);
    const std::string& path = expanded.path;
    // The writer is created with return code None; the outcome is set through setReturnCode at the
    // end of Start.
    ResultWriter results(variables, {qualifier(), clearVars(), createVars()}, returncode::kNone);
    results.setText("LogFile", path);
    results.setText("LogDest", keywordOfCode(kDests, settings().dest));
    // Error remains when the path was refused, or when the destination is neither file nor
    // application log.
    int returnCode = returncode::kError;
    // The path refusal matters only for the file destination; for the system log the path is still
    // recorded but not used.
    if (settings().dest == log_dest::kFile && !expanded.ok()) {
        log(3, expanded.refusalKey(), &variables, expanded.refusalParams());
    } else if (settings().dest == log_dest::kFile) {
        returnCode = appendToFile(variables, path, text);
    } else if (settings().dest == log_dest::kAppLog) {
        returnCode = writeSystemLog(variables, text);
    }
    variables.setReturnCode(returnCode);
}

int ACTION_WRITE_LOG::appendToFile(const VARLIST& store, const std::string& path,
                                   const std::string& text) {
    const std::filesystem::path file = pathFromCp1252(path);
    std::error_code ignored;
    // One attempt; when it fails, opening the file tells what went wrong.
    std::filesystem::create_directories(file.parent_path(), ignored);
    const std::string line = logFileLine(job().clock().localNow(), text);
    if (const int error = appendLine(file, line); error != 0) {
        // The log key is derived from the errno value, with the path as its parameter.
        log(3, errnoKey(error), &store, {path});
        return returncode::kError;
    }
    log(4, "LogFileAppended", &store, {path});
    return returncode::kOk;
}

int ACTION_WRITE_LOG::writeSystemLog(const VARLIST& store, const std::string& text) {
    const RunContext* run = job().runContext();
    // A system log set on the run context is used first. Without a run context, or with none set
    // on it, the platform's log is used.
    SystemLog& systemLog =
        run != nullptr && run->systemLog != nullptr ? *run->systemLog : platformSystemLog();
    const SystemLogEntry entry{kLogIdentifier, priorityOf(settings().logClass), kEventId, text};
    if (!systemLog.write(entry)) {
        log(3, "AppLogAppendFailed", &store);
        return returncode::kError;
    }
    log(4, "AppLogAppended", &store);
    return returncode::kOk;
}

std::string ACTION_WRITE_LOG::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, "LogFile", DataType::Text);
    declareResultVariable(declarations, "LogDest", DataType::Text);
    return declarations;
}

std::vector<InfoRow> ACTION_WRITE_LOG::FillInfoList(const Catalogue& catalogue) const {
    InfoList rows = infoList(catalogue);
    // Only the file destination shows its path; any other destination code is shown as the
    // application log.
    if (settings().dest == log_dest::kFile) {
        rows.info("LogMode", "LogFile", {settings().file});
    } else {
        rows.info("LogMode", "LogApp");
    }
    return rows.oneLine("LogText", settings().text)
        .text("LogClass", catalogue.message(classMessageKey(settings().logClass)));
}

} // namespace ravelin
