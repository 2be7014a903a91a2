#include "core/worker_action.h"

#include "core/taskpool.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <utility>

namespace ravelin {

// What a worker thread and its object share. The thread holds it until it ends, the object
// until the next start or the end of the run, whichever of them lets go last frees it.
struct WorkerShared {
    // Tells this worker's progress apart from that of others.
    std::uint64_t id = 0;
    // Running until the body returned; written by the worker as its very last access to
    // variables (release), read by the engine before it touches them (acquire).
    std::atomic<int> status{kStatusRunning};
    VARLIST variables;
    // The stop request of this start's work; the thread serves later starts too.
    std::stop_source stop;
    // Set by the body when its object ends the flow; published with the status.
    bool endFlow = false;

    // The object while the run holds the worker; null once it let go. Everything the worker
    // reaches of the run goes through it under runMutex.
    std::mutex runMutex;
    OBJECT* object = nullptr;

    // Interruptible waits of the body.
    std::mutex waitMutex;
    std::condition_variable_any wakeUp;

    // Set when the thread is about to return, for the grace wait of the stop.
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false;
};

namespace {

void finish(WorkerShared& shared) {
    shared.status.store(shared.endFlow ? kStatusFinishedStop : kStatusFinished,
                        std::memory_order_release);
    {
        const std::lock_guard lock(shared.doneMutex);
        shared.done = true;
    }
    shared.doneChanged.notify_all();
}

// The engine learns of the finished status at its next step; this lets it step at once.
void wakeRun(WorkerShared& shared) {
    const std::lock_guard lock(shared.runMutex);
    const RunContext* run = shared.object ? shared.object->job().runContext() : nullptr;
    if (run != nullptr && run->wake) {
        run->wake();
    }
}

void runWorker(const std::shared_ptr<WorkerShared>& shared, const WorkerBody& body,
               std::stop_token stop) {
    WorkerContext context(shared, std::move(stop));
    context.log(4, "ThreadBegin");
    try {
        body(context);
    } catch (...) {
        // Nothing may leave the thread; a failed body is a failed action.
        shared->variables.setReturnCode(returncode::kError);
    }
    context.endProgress();
    context.log(4, "ThreadEnd");
    finish(*shared);
    wakeRun(*shared);
}

} // namespace

WorkerContext::WorkerContext(std::shared_ptr<WorkerShared> shared, std::stop_token stop)
    : m_shared(std::move(shared)), m_stop(std::move(stop)),
      m_nextProgress(std::chrono::steady_clock::now() + kProgressDelay) {}

VARLIST& WorkerContext::variables() {
    return m_shared->variables;
}

void WorkerContext::endFlow() {
    m_shared->endFlow = true;
}

bool WorkerContext::sleepFor(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_shared->waitMutex);
    m_shared->wakeUp.wait_for(lock, m_stop, duration, [] { return false; });
    return !m_stop.stop_requested();
}

void WorkerContext::log(int level, std::string_view key, const std::vector<std::string>& params,
                        bool withVariables) {
    const std::lock_guard lock(m_shared->runMutex);
    if (const OBJECT* object = m_shared->object) {
        object->log(level, key, withVariables ? &m_shared->variables : nullptr, params);
    }
}

bool WorkerContext::wantsLines(int level) const {
    const std::lock_guard lock(m_shared->runMutex);
    const OBJECT* object = m_shared->object;
    return object != nullptr && (level <= object->job().infoLevel() || object->protocolFileOpen());
}

void WorkerContext::protocol(std::string_view key, const std::vector<std::string>& params) {
    const std::lock_guard lock(m_shared->runMutex);
    if (OBJECT* object = m_shared->object) {
        // The engine's thread leaves the protocol file alone while the worker runs.
        object->writeProtocolLine(key, params);
    }
}

bool WorkerContext::withRun(const std::function<void(const OBJECT&, RunContext&)>& fn) {
    const std::lock_guard lock(m_shared->runMutex);
    const OBJECT* object = m_shared->object;
    RunContext* run = object ? object->job().runContext() : nullptr;
    if (run == nullptr) {
        return false;
    }
    fn(*object, *run);
    return true;
}

void WorkerContext::progress(const WorkCount& count) {
    m_count = count;
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextProgress) {
        return;
    }
    m_nextProgress = now + kProgressPeriod;
    sendProgress(false);
}

void WorkerContext::endProgress() {
    if (m_progressShown) {
        sendProgress(true);
    }
}

void WorkerContext::sendProgress(bool ended) {
    m_progressShown = withRun([&](const OBJECT& object, RunContext& run) {
        run.ui.progress({m_shared->id, object.name(), m_count, ended});
    });
}

WorkerAction::~WorkerAction() {
    stopWorker();
}

int WorkerAction::PrepareRun() {
    stopWorker();
    return ACTION::PrepareRun();
}

void WorkerAction::Start(VARLIST& variables) {
    ACTION::Start(variables);
    // The engine starts the object only when the previous worker is done; this only collects it.
    stopWork();
    static std::atomic<std::uint64_t> nextId{1};
    auto shared = std::make_shared<WorkerShared>();
    shared->id = nextId.fetch_add(1, std::memory_order_relaxed);
    shared->variables = variables;
    shared->object = this;
    m_shared = shared;
    m_target = &variables;
    try {
        m_thread.run([shared, body = makeWorkerBody()] {
            runWorker(shared, body, shared->stop.get_token());
        });
    } catch (const std::system_error&) {
        shared->variables.setReturnCode(returncode::kError);
        log(3, "ThreadStartFailed", nullptr);
        finish(*shared);
    }
}

int WorkerAction::Status() {
    if (!m_shared) {
        return kStatusFinished;
    }
    const int status = m_shared->status.load(std::memory_order_acquire);
    if (status != kStatusRunning && m_target != nullptr) {
        // The worker no longer touches its store once it has set the status.
        *m_target = std::move(m_shared->variables);
        m_target = nullptr;
    }
    return status;
}

void WorkerAction::EndRun() {
    log(4, "ThreadKilled", nullptr);
    stopWorker();
    ACTION::EndRun();
}

void WorkerAction::stopWork() {
    m_target = nullptr;
    const std::shared_ptr<WorkerShared> shared = std::exchange(m_shared, nullptr);
    if (!shared) {
        return;
    }
    shared->stop.request_stop();
    bool done = false;
    {
        std::unique_lock lock(shared->doneMutex);
        done = shared->doneChanged.wait_for(lock, kStopGrace, [&] { return shared->done; });
    }
    {
        const std::lock_guard lock(shared->runMutex);
        shared->object = nullptr;
    }
    if (!done) {
        // A thread cannot be killed safely, and waiting for one that is stuck (in a program it
        // waits for, a slow network) would hold up the end of the run. It owns what it still
        // touches, so it may finish on its own.
        m_thread.abandon();
    }
}

void WorkerAction::stopWorker() {
    stopWork();
    m_thread.end();
}

} // namespace ravelin
