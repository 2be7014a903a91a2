// Throughput of the engine: tokens travelling down a chain of conditions with a store of 20
// variables, a fan-out into 100 branches, and the cost of one timer poll.

#include "bench_run.h"
#include "core/engine.h"
#include "objects/events/event_timer.h"
#include "objects/flow/flowctl_condition.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ravelin;

OBJECT& addObject(TASKPOOL& job, KindCode kind, int index) {
    OBJECT& object = job.appendObject(job.createObject(kind));
    object.CreatePlugs();
    object.setName("O" + std::to_string(index));
    return object;
}

// Both outputs of a condition lead on, so every token passes whatever the condition decides.
void linkOn(TASKPOOL& job, OBJECT& from, OBJECT& to) {
    PLUG* in = to.firstPlugOfType(PlugType::Input);
    for (const auto& plug : from.plugs()) {
        if (plug->isOutput()) {
            job.addLink(*plug, *in);
        }
    }
}

std::vector<OBJECT*> conditionChain(TASKPOOL& job, int length, int firstIndex) {
    std::vector<OBJECT*> chain;
    for (int i = 0; i < length; ++i) {
        chain.push_back(&addObject(job, KindCode::Condition, firstIndex + i));
        if (i > 0) {
            linkOn(job, *chain[static_cast<std::size_t>(i - 1)], *chain.back());
        }
    }
    return chain;
}

VARLIST storeOfTwenty(GlobalVariables& globals) {
    VARLIST store = globals.makeStore();
    for (int i = 0; i < 20; ++i) {
        store.setText("Var" + std::to_string(i), "value of variable " + std::to_string(i));
    }
    store.setReturnCode(1);
    return store;
}

int runUntilIdle(Engine& engine) {
    int steps = 0;
    while (!engine.idle()) {
        if (engine.step() < 0) {
            break;
        }
        ++steps;
    }
    return steps;
}

// state.range(0) tokens start together at the head of a chain of 1,000 conditions.
void BM_ConditionChain(benchmark::State& state) {
    bench::BenchRun run;
    const auto chain = conditionChain(run.job, 1000, 0);
    Engine engine(run.job);
    engine.prepare();
    const VARLIST seed = storeOfTwenty(run.globals);
    const auto tokens = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int t = 0; t < tokens; ++t) {
            VARLIST store = seed;
            engine.followLinks(*chain.front(), store);
        }
        benchmark::DoNotOptimize(runUntilIdle(engine));
    }
    engine.end();
    state.counters["executions_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 999.0 * tokens, benchmark::Counter::kIsRate);
}

// One condition feeds 100 branches of 10 conditions each.
void BM_FanOut(benchmark::State& state) {
    bench::BenchRun run;
    OBJECT& head = addObject(run.job, KindCode::Condition, 0);
    for (int b = 0; b < 100; ++b) {
        const auto branch = conditionChain(run.job, 10, 1 + b * 10);
        linkOn(run.job, head, *branch.front());
    }
    Engine engine(run.job);
    engine.prepare();
    const VARLIST seed = storeOfTwenty(run.globals);
    for (auto _ : state) {
        VARLIST store = seed;
        engine.followLinks(head, store);
        benchmark::DoNotOptimize(runUntilIdle(engine));
    }
    engine.end();
    state.counters["executions_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 1000.0, benchmark::Counter::kIsRate);
}

// A repeating timer polled once per simulated second, as the run loop does when idle.
void BM_TimerPoll(benchmark::State& state) {
    bench::BenchRun run;
    auto& timer = dynamic_cast<EVENT_TIMER&>(addObject(run.job, KindCode::Timer, 0));
    TimerSettings settings = timer.settings();
    settings.timeMode = 2;
    settings.repeatCount = 15;
    settings.repeatUnit = 2;
    timer.setSettings(settings);
    timer.PrepareRun();
    VARLIST store = run.globals.makeStore();
    DATETIME now = run.clock.localNow();
    for (auto _ : state) {
        now.second = (now.second + 1) % 60;
        run.clock.set(now);
        benchmark::DoNotOptimize(timer.Poll(store));
    }
}

BENCHMARK(BM_ConditionChain)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FanOut)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimerPoll)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
