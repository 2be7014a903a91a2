#pragma once

// The base of actions whose work takes long (copying files, running a program, sending mail...):
// the work runs on a thread of its own while the engine keeps stepping.
//
// The worker never touches the token's store or the object: it works on a copy of the store and
// on whatever its body copied from the object. The engine's side copies the worker's store back
// only after it has seen the finished status, so a worker that ignores a stop request and runs
// on after the run ended writes only into memory it co-owns. Lines, protocol lines and the user
// interface are reached through the WorkerContext, which drops them once the run has let go.

#include "core/object_families.h"
#include "core/run_context.h"
#include "core/user_interface.h"
#include "core/varlist.h"
#include "core/worker_thread.h"

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

struct WorkerShared;

// What the body of a worker works with. Lives on the worker thread.
class WorkerContext {
public:
    WorkerContext(std::shared_ptr<WorkerShared> shared, std::stop_token stop);

    // The worker's own copy of the token's store: expand the parameters with it and leave the
    // return code and the results in it. The token gets it when the body has returned.
    VARLIST& variables();
    std::stop_token stopToken() const { return m_stop; }
    // The run wants the worker to end: it should return as soon as it can, at every wait and
    // in every loop.
    bool stopRequested() const { return m_stop.stop_requested(); }
    // When the body has returned, the object reports "finished and end this flow": no link of
    // its output is followed.
    void endFlow();
    // Waits for duration, ending early on a stop request. True when the full time passed.
    bool sleepFor(std::chrono::milliseconds duration);

    // A run-information line of the object, with the worker's variables when withVariables is
    // set. Dropped once the run has let go of the worker. Letting go waits for a line being
    // delivered, so a user interface must not make a worker wait for the engine's thread
    // while that thread ends the run.
    void log(int level, std::string_view key, const std::vector<std::string>& params = {},
             bool withVariables = false);
    // Whether a line of level would be shown now or the protocol file is open, so that a body
    // can skip building the texts of lines that would be dropped.
    bool wantsLines(int level) const;
    // A line of the object's protocol file (see OBJECT::writeProtocolLine); dropped likewise.
    void protocol(std::string_view key, const std::vector<std::string>& params = {});
    // Calls fn with the object and the run while the run still holds the worker (for a box of
    // the user interface, the run's clock...) and returns true; false, without calling it, once
    // the run has let go. Ending the run waits until fn has returned, so fn must not block
    // longer than a person answering a box.
    bool withRun(const std::function<void(const OBJECT&, RunContext&)>& fn);

    // How far the work has come, for the user interface's progress display. Cheap enough to call
    // for every file and every piece of a large one: the user interface hears of work only once
    // it has gone on for kProgressDelay, then at most every kProgressPeriod, and once more when
    // the body has returned.
    void progress(const WorkCount& count);
    // Tells the user interface that the work is over, if it heard of it at all.
    void endProgress();
    static constexpr std::chrono::milliseconds kProgressDelay{500};
    static constexpr std::chrono::milliseconds kProgressPeriod{100};

private:
    void sendProgress(bool ended);

    std::shared_ptr<WorkerShared> m_shared;
    std::stop_token m_stop;
    WorkCount m_count;
    std::chrono::steady_clock::time_point m_nextProgress;
    bool m_progressShown = false;
};

// The work of one start. It runs on the worker thread and may outlive the object, so it must
// own copies of everything it needs from it.
using WorkerBody = std::function<void(WorkerContext&)>;

class WorkerAction : public ACTION {
public:
    using ACTION::ACTION;
    // Stops a worker that is still running, as EndRun does, without the line.
    ~WorkerAction() override;

    // Forgets the worker of an earlier run; the status reads finished.
    int PrepareRun() override;
    // Remembers the store, copies it for the worker and hands the body to the action's thread,
    // started at the first start of a run and kept until its end; the status reads running until
    // the body returned. A thread that cannot be started leaves the return code Error and the
    // line "ThreadStartFailed" (level 3).
    void Start(VARLIST& variables) override;
    // Running while the worker works; finished once it is done, at which moment the worker's
    // store replaces the token's.
    int Status() override;
    // Writes "ThreadKilled" (level 4), asks a running worker to stop and gives it
    // kStopGrace to do so. One that does not is left to end on its own: its results are lost
    // and nothing of the run is reachable for it any more. Ends the thread and closes the
    // protocol file.
    void EndRun() override;

    static constexpr std::chrono::milliseconds kStopGrace{100};

protected:
    // Called on the engine's thread when a token starts the object.
    virtual WorkerBody makeWorkerBody() = 0;

private:
    // Asks the work of the last start to stop unless it is done, waits kStopGrace for it and
    // lets go of it; the thread is abandoned when the work does not end.
    void stopWork();
    // stopWork(), then the thread is ended.
    void stopWorker();

    std::shared_ptr<WorkerShared> m_shared;
    WorkerThread m_thread;
    // The store of the token that started the worker, until the results went back into it.
    VARLIST* m_target = nullptr;
};

} // namespace ravelin
