#pragma once

// One job of a job service: its file, its run (which lasts as long as the service serves the
// job), and what the service tells about it. The job's flows are grouped into runs: a run
// begins when an event fires and ends when no token of the job is left; its lines carry the
// run's id and its end is summed up in the service log.

#include "core/global_variables.h"
#include "core/job_run.h"
#include "service/service_log.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ravelin {

class Catalogue;
class EVENT_TIMER;
class FiringState;
class KindTable;
class SettingsStore;

// What every job of one service shares. Outlives the jobs.
struct ServiceContext {
    const KindTable& kinds;
    const Catalogue& catalogue;
    const Clock& clock;
    ServiceLog& log;
    SystemIdentity identity;
    std::vector<std::string> environment; // "NAME=value", as the process has it
    const SettingsStore* settings = nullptr;
    // Wakes the service's loop (a worker of a job finished); must be thread-safe.
    std::function<void()> wake;
    int infoLevel = 1;    // run-information lines up to this level are written
    std::string instance; // makes run ids unique across starts of the service
    // The timers' last firings, handed on from run to run; null when nothing is remembered.
    FiringState* firings = nullptr;
    // Whether a timer's slot that fell while the service was down is made up for.
    bool catchUp = false;
    std::atomic<unsigned long long> runCounter{0};
};

enum class ServedState {
    Waiting, // the run rests until an event fires
    Running, // a flow is under way
    Failed,  // the job could not be loaded or its run ended; problem() tells why
};

struct LastRun {
    Instant start;
    Instant end;
    std::string outcome;
    std::vector<std::string> returnCodes;
};

class ServedJob {
public:
    ServedJob(ServiceContext& service, std::filesystem::path file);
    ~ServedJob();
    ServedJob(const ServedJob&) = delete;
    ServedJob& operator=(const ServedJob&) = delete;

    // The file's name without its extension (UTF-8).
    const std::string& name() const { return m_name; }
    const std::filesystem::path& file() const { return m_file; }

    // Loads the parameters of the job's folder and the job, and starts its run with the
    // immediate starts held until requested. A failure is written as a notice and leaves the
    // job Failed. Starting again reloads the file.
    bool start();
    // Ends the run; a flow under way ends as "stopped".
    void stop();

    // One step of the run; true when a token made progress.
    bool step();
    // A flow is under way (tokens are left).
    bool busy() const;
    ServedState state() const;
    const std::string& problem() const { return m_problem; }
    // The run's next due moment (see JobRun::nextDue); nullopt when it waits for nothing.
    std::optional<Instant> nextDue(RunWait* wait = nullptr) const;
    // The earliest next firing of the job's active events; nullopt when none will fire.
    std::optional<Instant> nextFiring() const;
    // Fires the job's active immediate starts at the next step; false when it has none.
    bool requestStart();
    const std::optional<LastRun>& lastRun() const { return m_lastRun; }
    // When the run under way began; nullopt while none is.
    std::optional<Instant> runningSince() const { return busy() ? m_runStart : std::nullopt; }
    // The started run (tests; timers of the missed-firing check). Null unless started.
    JobRun* run() { return m_run.get(); }

private:
    class Interface;
    // Hands remembered firings to the timers and has missed slots made up for.
    void resumeTimers();
    // Records the timers' new firings.
    void rememberFirings();
    // The id of the run under way, or of the next one.
    std::string runId() const;
    void endRun(std::string_view outcome);
    void noteFlowEnd(int returnCode);
    void noteError(std::string text);
    void fail(std::string problem);

    ServiceContext& m_service;
    std::filesystem::path m_file;
    std::string m_name;
    std::unique_ptr<Interface> m_interface;
    std::unique_ptr<GlobalVariables> m_globals;
    std::unique_ptr<RunContext> m_context;
    std::unique_ptr<JobRun> m_run;
    std::string m_problem;

    // The run under way, or the next one: its number, when its first step began, whether it
    // has written or ended anything (only then is it a run), and what went wrong in it. Lines
    // and errors come from worker threads too.
    std::atomic<unsigned long long> m_runNumber{0};
    std::atomic<bool> m_runTouched{false};
    std::optional<Instant> m_runStart;
    std::vector<std::string> m_returnCodes;
    std::mutex m_errorMutex;
    std::vector<std::string> m_errors;
    std::optional<LastRun> m_lastRun;
    std::vector<EVENT_TIMER*> m_timers;
};

} // namespace ravelin
