// Starting and waiting for a short program: the run-program action (a worker thread, the start
// without a shell, the wait and the results) against a plain posix_spawn and waitpid loop.
// The action should take at most 1.3 times the plain loop.

#include "bench_run.h"
#include "core/worker_action.h"
#include "objects/system/action_run.h"

#include <condition_variable>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

namespace {

using namespace ravelin;

constexpr const char* kProgram = "/bin/true";

void plainSpawnAndWait(benchmark::State& state) {
    char* argv[] = {const_cast<char*>(kProgram), nullptr};
    for (auto _ : state) {
        pid_t pid = -1;
        if (posix_spawn(&pid, kProgram, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("posix_spawn failed");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(plainSpawnAndWait)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Waits for the worker's finish the way the engine's loop does: woken by the run.
class Waker {
public:
    void wake() {
        {
            const std::lock_guard lock(m_mutex);
            m_woken = true;
        }
        m_changed.notify_one();
    }
    void waitUntilFinished(OBJECT& action) {
        std::unique_lock lock(m_mutex);
        while (action.Status() == kStatusRunning) {
            m_changed.wait(lock, [&] { return m_woken; });
            m_woken = false;
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_woken = false;
};

void runProgramAction(benchmark::State& state) {
    bench::BenchRun run;
    Waker waker;
    run.context.wake = [&] { waker.wake(); };
    OBJECT& object = run.job.appendObject(run.job.createObject(KindCode::Run));
    object.CreatePlugs();
    auto& action = dynamic_cast<ACTION_RUN&>(object);
    action.setSettings({kProgram, run_mode::kWait});
    action.PrepareRun();
    VARLIST store = run.globals.makeStore();
    for (auto _ : state) {
        action.Start(store);
        waker.waitUntilFinished(action);
        if (store.returnCode() != returncode::kOk) {
            state.SkipWithError("the program did not run");
            break;
        }
    }
    action.EndRun();
}
BENCHMARK(runProgramAction)->Iterations(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
