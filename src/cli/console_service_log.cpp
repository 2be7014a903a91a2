/*
 * Writes the reports of a service running in the foreground to two streams. One mutex guards both
 * streams, so lines from concurrent callers never interleave, and each write is flushed at once.
 */
#include "cli/console_service_log.h"

#include "cli/run_output.h"
#include "platform/control_escape.h"

#include <ostream>

namespace ravelin {

namespace {

// Info notices carry no level word.
std::string_view levelWord(NoticeLevel level) {
    switch (level) {
    case NoticeLevel::Error:
        return "error: ";
    case NoticeLevel::Warning:
        return "warning: ";
    case NoticeLevel::Info:
        break;
    }
    return "";
}

} // namespace

void ConsoleServiceLog::runLine(std::string_view job, std::string_view /*runId*/,
                                const RunInfoLine& line) {
    const std::scoped_lock lock(m_mutex);
    // The run id is not printed; the job name is escaped so that control characters cannot break
    // the line.
    m_out << escapeControls(job) << '\t' << tabSeparatedRunInfo(line) << '\n';
    m_out.flush();
}

void ConsoleServiceLog::runEnded(const RunSummary& summary) {
    // This method takes no lock itself because notice locks the non-recursive mutex. Example: "run
    // 7 from T ended failed (1, 2): disk full".
    std::string text = "run " + summary.runId + " from " + formatLocalMoment(summary.start) +
                       " ended " + summary.outcome;
    if (!summary.returnCodes.empty()) {
        text += " (" + joinTexts(summary.returnCodes, ", ") + ")";
    }
    if (!summary.errors.empty()) {
        text += ": " + joinTexts(summary.errors, "; ");
    }
    notice(NoticeLevel::Info, summary.job, text);
}

void ConsoleServiceLog::notice(NoticeLevel level, std::string_view job, std::string_view text) {
    const std::scoped_lock lock(m_mutex);
    m_err << "ravelin-cli serve: " << levelWord(level);
    if (!job.empty()) {
        m_err << "job " << escapeControls(job) << ": ";
    }
    m_err << escapeControls(text) << "\n";
    m_err.flush();
}

} // namespace ravelin
