#pragma once

// How a job service in the foreground reports: what the journal would keep, on the terminal.

#include "service/service_log.h"

#include <iosfwd>
#include <mutex>

namespace ravelin {

// Run lines on out as "JOB<TAB>TIME<TAB>OBJECT<TAB>MESSAGE<TAB>VARIABLES", summaries and notices
// on err as "ravelin-cli serve: ..." lines.
class ConsoleServiceLog final : public ServiceLog {
public:
    ConsoleServiceLog(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}
    void runLine(std::string_view job, std::string_view runId, const RunInfoLine& line) override;
    void runEnded(const RunSummary& summary) override;
    void notice(NoticeLevel level, std::string_view job, std::string_view text) override;

private:
    std::ostream& m_out;
    std::ostream& m_err;
    std::mutex m_mutex;
};

} // namespace ravelin
