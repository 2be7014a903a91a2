#pragma once

// One test run of a job file: a fresh job read from the file, the engine on it, the pause and
// info-level controls, and a run loop. The desktop application drives step() from its timer and
// idles in between; the command-line runner calls runUntil(), which blocks.

#include "core/clock.h"
#include "core/engine.h"
#include "core/job_file.h"
#include "core/run_context.h"
#include "core/run_wait.h"
#include "core/taskpool.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ravelin {

class KindTable;

// The request to end a run (the Close button, Ctrl+C, SIGTERM). The run loop rests on it while
// there is nothing to do; a wake (a worker finished) cuts that rest short without ending the
// run. Setting and waking work from any thread and from a signal handler: both only store a
// flag and write to an event descriptor.
class StopSignal {
public:
    // Throws std::system_error when no event descriptor can be had.
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void set() noexcept;
    // From deadline on the signal counts as set, and no rest lasts beyond it. For the thread
    // that waits, before it waits.
    void setDeadline(std::chrono::steady_clock::time_point deadline) noexcept {
        m_deadline = deadline;
    }
    bool isSet() const noexcept {
        return m_set.load(std::memory_order_relaxed) ||
               (m_deadline != kNoDeadline && std::chrono::steady_clock::now() >= m_deadline);
    }
    // Ends the current or the next rest early (a RunContext::wake hook).
    void wake() noexcept;
    // True as soon as the signal is set; false when timeout passed, a wake came (the wake is
    // used up by it) or one of also became ready (see RunWait).
    bool waitFor(std::chrono::nanoseconds timeout, const std::vector<pollfd>& also = {});
    // Readable after a set or a wake, until the next waitFor: for a loop that waits on more
    // than this signal (a service's event loop). Owned by the signal.
    int descriptor() const noexcept { return m_descriptor; }

private:
    static_assert(std::atomic<bool>::is_always_lock_free);
    static constexpr auto kNoDeadline = std::chrono::steady_clock::time_point::max();
    std::atomic<bool> m_set{false};
    std::chrono::steady_clock::time_point m_deadline = kNoDeadline;
    int m_descriptor;
    // The descriptors of the last wait, kept for their room.
    std::vector<pollfd> m_polled;
};

// The longest rest of a run loop. A run rests until its next due moment in real time; waking at
// least this often notices a clock that was set meanwhile before a fixed time's minute is over.
inline constexpr std::chrono::seconds kLongestRest{30};

enum class RunEnd {
    Stopped,  // the stop signal was set
    Aborted,  // the engine ended the run (break point aborted, memory exhausted)
    Finished, // the caller's finish condition held
};

class JobRun {
public:
    // An empty job attached to context, which must outlive the run, as must the kind table.
    JobRun(const KindTable& kinds, RunContext& context);
    // Ends the run (every object's EndRun) if that has not happened.
    ~JobRun();
    JobRun(const JobRun&) = delete;
    JobRun& operator=(const JobRun&) = delete;

    // Reads the job file into the run's job. On failure the job stays empty and the failure is
    // returned (not shown); an empty job simply does nothing.
    FileResult load(const std::filesystem::path& path);
    TASKPOOL& job() { return m_job; }
    const TASKPOOL& job() const { return m_job; }

    // Sets the info level, takes the start time and prepares every object. False when an object
    // refused: the run is over without a step.
    bool start(int infoLevel);
    // One step unless paused (then 0): the number of tokens that made progress, or kEndRun when
    // the run must end; call end() then.
    int step();
    // EndRun of every object, tokens destroyed. Safe to call more than once.
    void end();

    bool paused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }
    // Takes effect at once and switches single stepping off.
    void setInfoLevel(int level) { m_job.setInfoLevel(level); }
    int infoLevel() const { return m_job.infoLevel(); }
    const DATETIME& startTime() const { return m_startTime; }
    // See Engine::idle().
    bool idle() const { return m_engine.idle(); }
    // Whether the run was ended because memory ran out (a failure, unlike a run that was
    // stopped or aborted at a break point).
    bool outOfMemory() const { return m_engine.outOfMemory(); }
    // See Engine::nextDue().
    std::optional<Instant> nextDue(RunWait* wait = nullptr) const { return m_engine.nextDue(wait); }
    // How long a loop whose step made no progress may rest: until nextDue(), at most
    // kLongestRest, and no longer than the running objects ask for; what they wait for besides
    // is added to wait.
    std::chrono::nanoseconds restTime(RunWait& wait) const;

    // Steps at once while tokens make progress; otherwise asks finished (when given) whether to
    // end, calls resting (when given: a runner writes out what it gathered while the run
    // stepped) and rests for restTime(), until what the running objects wait for is ready or
    // until stop is set or woken. Returns why the loop ended; the run itself is not ended (call
    // end()).
    RunEnd runUntil(StopSignal& stop, const std::function<bool()>& finished = {},
                    const std::function<void()>& resting = {});

private:
    RunContext& m_context;
    TASKPOOL m_job;
    Engine m_engine;
    DATETIME m_startTime;
    bool m_paused = false;
    // What the last rest of runUntil waited for, kept for its room.
    RunWait m_wait;
};

// The elapsed time of a run as "HH:MM:SS"; whole days are left out.
std::string formatElapsed(std::chrono::seconds elapsed);

} // namespace ravelin
