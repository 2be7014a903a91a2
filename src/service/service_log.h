#pragma once

// Where a job service writes: the run-information lines of its jobs, a summary when a run of a
// job ends, and its own notices (a job that cannot be loaded, a folder that vanished). The
// journal keeps them as structured entries (service_journal.h); in the foreground the console
// writer prints them. Every call may come from any thread.

#include "core/clock.h"
#include "core/user_interface.h"

#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

// How a run of a served job went: the stretch from an event's firing until no token of the job
// is left (firings that overlap share one run).
struct RunSummary {
    std::string job;   // the job's name (UTF-8)
    std::string runId; // unique per run and service instance
    Instant start;
    Instant end;
    std::string outcome; // one of the kOutcome texts
    // The "RETURNCODES" keys the flows ended with ("Ok", "Error"), each once, in order.
    std::vector<std::string> returnCodes;
    std::vector<std::string> errors; // what went wrong (UTF-8)
};

inline constexpr std::string_view kOutcomeOk = "ok";
inline constexpr std::string_view kOutcomeFailed = "failed";   // a flow ended in error
inline constexpr std::string_view kOutcomeAborted = "aborted"; // the engine ended the run
inline constexpr std::string_view kOutcomeStopped = "stopped"; // the service ended it

enum class NoticeLevel { Error, Warning, Info };

class ServiceLog {
public:
    virtual ~ServiceLog() = default;
    // A line of a job's run; runId names the run it belongs to (empty between runs).
    virtual void runLine(std::string_view job, std::string_view runId, const RunInfoLine& line) = 0;
    virtual void runEnded(const RunSummary& summary) = 0;
    // job is empty for notices about the service itself. text is UTF-8.
    virtual void notice(NoticeLevel level, std::string_view job, std::string_view text) = 0;
};

// "2026-12-13 17:04:05" in local time.
std::string formatLocalMoment(Instant moment);
// "Ok, Error"
std::string joinTexts(const std::vector<std::string>& texts, std::string_view separator);

} // namespace ravelin
