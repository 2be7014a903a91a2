#pragma once

// The run history in the journal. The writer sends every line, run end and notice of the job
// service as a structured entry: RAVELIN_JOB, RAVELIN_OBJECT, RAVELIN_KEY, RAVELIN_LEVEL and
// RAVELIN_RUN on run lines; a run's end is an entry with RAVELIN_KEY "RunEnded" and
// RAVELIN_OUTCOME, RAVELIN_RETURN_CODES, RAVELIN_START and RAVELIN_END (microseconds since 1970)
// and RAVELIN_ERRORS. The reader lists those ends.

#include "service/service_log.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ravelin {

inline constexpr std::string_view kRunEndedKey = "RunEnded";

class JournalServiceLog final : public ServiceLog {
public:
    void runLine(std::string_view job, std::string_view runId, const RunInfoLine& line) override;
    void runEnded(const RunSummary& summary) override;
    void notice(NoticeLevel level, std::string_view job, std::string_view text) override;
};

struct HistoryQuery {
    std::optional<std::string> job;  // all jobs when empty
    std::optional<Instant> since;    // runs that ended then or later
    std::filesystem::path directory; // the system's journal when empty
};

// The runs the journal holds, oldest first, or nullopt with the reason in error when the
// journal cannot be opened.
std::optional<std::vector<RunSummary>> readHistory(const HistoryQuery& query, std::string& error);

} // namespace ravelin
