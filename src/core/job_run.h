#pragma once

// One test run of a job file: a fresh job read from the file, the engine on it, the pause and
// info-level controls, and a run loop. The desktop application drives step() from its timer and
// idles in between; the command-line runner calls runUntil(), which blocks.

#include "core/clock.h"
#include "core/engine.h"
#include "core/job_file.h"
#include "core/run_context.h"
#include "core/taskpool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

namespace ravelin {

class KindTable;

// The request to end a run (the Close button, Ctrl+C). Set from any thread; the run loop waits
// on it while there is nothing to do. A wake (a worker finished) cuts that wait short without
// ending the run.
class StopSignal {
public:
    void set();
    // Only stores the flag, which is all a signal handler may do; the loop sees it within its
    // idle wait.
    void setFromSignalHandler() noexcept { m_set.store(true, std::memory_order_relaxed); }
    bool isSet() const noexcept { return m_set.load(std::memory_order_relaxed); }
    // Ends the current or the next wait early; from any thread (a RunContext::wake hook).
    void wake();
    // True as soon as the signal is set; false when timeout passed or a wake came (the wake is
    // used up by it).
    bool waitFor(std::chrono::milliseconds timeout);

private:
    static_assert(std::atomic<bool>::is_always_lock_free);
    std::atomic<bool> m_set{false};
    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    bool m_woken = false; // guarded by m_mutex
};

// How long the run loop waits for a stop request or a wake when no token made progress.
inline constexpr std::chrono::milliseconds kIdleWait{10};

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

    // Steps at once while tokens make progress; otherwise waits up to kIdleWait for stop or a
    // wake and asks finished (when given) whether to end. Returns why the loop ended; the run
    // itself is not ended (call end()).
    RunEnd runUntil(StopSignal& stop, const std::function<bool()>& finished = {});

private:
    RunContext& m_context;
    TASKPOOL m_job;
    Engine m_engine;
    DATETIME m_startTime;
    bool m_paused = false;
};

// The elapsed time of a run as "HH:MM:SS"; whole days are left out.
std::string formatElapsed(std::chrono::seconds elapsed);

} // namespace ravelin
