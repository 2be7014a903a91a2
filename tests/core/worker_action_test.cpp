/*
 * Checks the worker action, whose body runs on a thread of its own while the run loop keeps
 * stepping. Results and the return code reach the token only once the body has returned. Each
 * start carries its own variables, and the starts of one run share a single thread. Ending a run
 * asks the worker to stop but does not wait for it; later output from a worker left running
 * reaches nothing, and it does not hold up the next run. Further tests cover the single wake of
 * the run loop, StopSignal keeping wakes, and the bounded rate of progress reports.
 */
#include "core/engine_test_kinds.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

using namespace enginetest;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Steps until pred holds, for at most two seconds.
template <class Pred>
bool stepUntil(TestRun& t, Pred pred) {
    // A negative step result or the deadline counts as failure. The 1 ms pause gives the worker
    // thread time to move.
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!pred()) {
        if (t.run.step() < 0 || std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Wall-clock time of fn, in whole milliseconds.
std::chrono::milliseconds timeOf(const std::function<void()>& fn) {
    const auto begin = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 begin);
}

struct WorkerRun : TestRun {
    // Start fires once and passes the token to Slow, which runs its body on the worker thread and
    // then passes it on to Next. The pointer lets each test set the body before starting.
    WorkerRun() {
        auto& start = add(kOnce, "Start");
        slow = &add<SlowAction>(kSlow, "Slow");
        auto& next = add(kPass, "Next");
        link(start, *slow);
        link(*slow, next);
    }
    SlowAction* slow;
};

TEST(WorkerAction, ResultsReachTheTokenOnlyWhenTheWorkerIsDone) {
    WorkerRun t;
    // A shared pointer keeps the flag alive for the body even if the worker outlives the test's
    // frame.
    auto release = std::make_shared<std::atomic<bool>>(false);
    t.slow->body = [release](WorkerContext& context) {
        context.variables().setInteger("Files", 3);
        context.variables().setReturnCode(returncode::kOk);
        // sleepFor returns false once a stop is requested, so the loop also ends when the run
        // ends.
        while (!release->load() && context.sleepFor(1ms)) {
        }
    };
    ASSERT_TRUE(t.start());
    // A non-null store means the worker has started. Five more steps do nothing, and the results
    // stay hidden while the body is still running.
    ASSERT_TRUE(stepUntil(t, [&] { return t.slow->runVariables() != nullptr; }));
    for (int step = 0; step < 5; ++step) {
        EXPECT_EQ(t.run.step(), 0);
    }
    EXPECT_EQ(t.slow->Status(), kStatusRunning);
    EXPECT_TRUE(t.slow->runVariables()->empty());

    release->store(true);
    ASSERT_TRUE(stepUntil(t, [&] { return !t.variablesOf("Next", "ExecEnd").empty(); }));
    EXPECT_EQ(t.variablesOf("Slow", "ExecEnd"), Lines{"Files=3"});
    t.run.end();
    // ThreadKilled comes only at the run's end, after Next has finished.
    EXPECT_EQ(t.lines(), (Lines{"Start Fired", "Slow ExecBegin", "Slow ThreadBegin",
                                "Slow ThreadEnd", "Slow ExecEnd Ok", "Next ExecBegin",
                                "Next Worked Next", "Next ExecEnd Ok", "Slow ThreadKilled"}));
}

TEST(WorkerAction, TwoTokensGetTheirOwnResults) {
    TestRun t;
    auto& start = t.add(kOnce, "Start");
    auto& x = t.add(kPass, "X");
    auto& y = t.add(kPass, "Y");
    auto& slow = t.add<SlowAction>(kSlow, "Slow");
    t.link(start, x);
    t.link(start, y);
    t.link(x, slow);
    t.link(y, slow);
    slow.body = [](WorkerContext& context) {
        context.sleepFor(5ms);
        VARLIST& store = context.variables();
        // Each token's own Path is copied into Seen, so crossed stores would show as mismatched
        // pairs.
        store.setText("Seen", store.textOf("Path").value_or(""));
    };
    t.run.setInfoLevel(1);
    ASSERT_TRUE(t.start());
    ASSERT_TRUE(stepUntil(t, [&] { return t.variablesOf("Slow", "ExecEnd").size() == 2; }));
    EXPECT_EQ(t.variablesOf("Slow", "ExecEnd"),
              (Lines{"Path=\"X\", Seen=\"X\"", "Path=\"Y\", Seen=\"Y\""}));
    EXPECT_EQ(t.variablesOf("Slow", "ExecBegin").size(), 2u);
}

TEST(WorkerAction, EndRunStopsAWorkerThatHonoursTheRequest) {
    WorkerRun t;
    t.slow->body = [](WorkerContext& context) {
        // A stop request makes sleepFor return false well before its second, so end returns within
        // kStopGrace. The body's log comes after ThreadKilled, and nothing reaches ExecEnd.
        while (context.sleepFor(1s)) {
        }
        context.log(4, "Stopped");
    };
    ASSERT_TRUE(t.start());
    ASSERT_TRUE(stepUntil(t, [&] { return t.wrote("ThreadBegin"); }));
    EXPECT_LT(timeOf([&] { t.run.end(); }), WorkerAction::kStopGrace);
    const Lines lines = t.lines();
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()),
              (Lines{"Slow ThreadKilled", "Slow Stopped", "Slow ThreadEnd"}));
    EXPECT_TRUE(t.variablesOf("Slow", "ExecEnd").empty());
}

TEST(WorkerAction, EndRunDoesNotWaitForAWorkerThatIgnoresTheRequest) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    WorkerRun t;
    t.slow->body = [finished](WorkerContext& context) {
        std::this_thread::sleep_for(400ms);
        // Long after the run let go: these reach nothing of it.
        context.variables().setText("Late", "yes");
        context.log(1, "Late");
        context.protocol("Late");
        finished->store(true);
    };
    ASSERT_TRUE(t.start());
    ASSERT_TRUE(stepUntil(t, [&] { return t.wrote("ThreadBegin"); }));
    // The body sleeps 400 ms and ignores the request, so returning within 300 ms shows that end
    // did not wait for it.
    EXPECT_LT(timeOf([&] { t.run.end(); }), 300ms);
    EXPECT_EQ(t.slow->Status(), kStatusFinished);
    EXPECT_EQ(t.lines().back(), "Slow ThreadKilled");
    const std::size_t linesAtEnd = t.ui.runInfoLines.size();

    // The objects go away while the worker still sleeps. (The global variables its store sees
    // live as long as the program.)
    t.run.job().clear();
    // Once the body has returned, 20 ms more leave time for any late output. An unchanged line
    // count shows that its log and protocol calls were dropped.
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!finished->load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(finished->load());
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(t.ui.runInfoLines.size(), linesAtEnd);
}

TEST(WorkerAction, StartsOfARunShareOneThreadAndEachStartHasItsOwnStop) {
    TestRun t;
    auto& start = t.add(kOnce, "Start");
    auto& x = t.add(kPass, "X");
    auto& y = t.add(kPass, "Y");
    auto& slow = t.add<SlowAction>(kSlow, "Slow");
    t.link(start, x);
    t.link(start, y);
    t.link(x, slow);
    t.link(y, slow);
    struct Seen {
        std::mutex mutex;
        std::vector<std::thread::id> threads;
    };
    auto seen = std::make_shared<Seen>();
    // Thread ids are recorded under the mutex, because the body runs off the test thread.
    slow.body = [seen](WorkerContext& context) {
        {
            const std::lock_guard lock(seen->mutex);
            seen->threads.push_back(std::this_thread::get_id());
        }
        // The body reads the stop request on entry. Four "Fresh" lines show that the second run's
        // thread was not stopped by the first run's end.
        context.log(4, context.stopRequested() ? "Stopped" : "Fresh");
    };
    for (int run = 1; run <= 2; ++run) {
        ASSERT_TRUE(t.start());
        ASSERT_TRUE(
            stepUntil(t, [&] { return t.variablesOf("Slow", "ExecEnd").size() == 2u * run; }));
        t.run.end();
        const std::lock_guard lock(seen->mutex);
        ASSERT_EQ(seen->threads.size(), 2u * run);
        // Run 1 compares entries 0 and 1, and run 2 compares entries 2 and 3.
        EXPECT_EQ(seen->threads[2 * run - 2], seen->threads[2 * run - 1]);
        EXPECT_NE(seen->threads.back(), std::this_thread::get_id());
    }
    // The end of the first run stopped its thread; the starts of the next are not stopped.
    const Lines lines = t.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Slow Fresh"), 4);
}

TEST(WorkerAction, AWorkerLeftRunningAtTheEndDoesNotHoldUpTheNextRun) {
    auto stuck = std::make_shared<std::atomic<bool>>(true);
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto firstReturned = std::make_shared<std::atomic<bool>>(false);
    WorkerRun t;
    t.slow->body = [stuck, calls, firstReturned](WorkerContext&) {
        // The first call blocks and ignores the stop request. The second run's call must still
        // complete, giving calls == 2 while the first call has not returned.
        if (++*calls == 1) {
            // Deaf to the stop request, as a call blocked in a library would be.
            while (stuck->load()) {
                std::this_thread::sleep_for(1ms);
            }
            firstReturned->store(true);
        }
    };
    ASSERT_TRUE(t.start());
    ASSERT_TRUE(stepUntil(t, [&] { return t.wrote("ThreadBegin"); }));
    t.run.end();
    ASSERT_TRUE(t.start());
    EXPECT_TRUE(stepUntil(t, [&] { return !t.variablesOf("Slow", "ExecEnd").empty(); }));
    EXPECT_EQ(calls->load(), 2);
    EXPECT_FALSE(firstReturned->load());
    t.run.end();
    // Releasing the first call only after the second run has ended lets the test see that call
    // return, within two seconds.
    stuck->store(false);
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!firstReturned->load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(firstReturned->load());
}

TEST(WorkerAction, EveryWorkerObjectReportsTheKillAtTheEndEvenIfItNeverRan) {
    TestRun t;
    // The unlinked object never runs, yet the end still reports the kill.
    t.add(kSlow, "Idle");
    ASSERT_TRUE(t.start());
    t.settle();
    t.run.end();
    EXPECT_EQ(t.lines(), Lines{"Idle ThreadKilled"});
}

TEST(WorkerAction, AFinishedWorkerWakesTheRunLoopOnce) {
    WorkerRun t;
    StopSignal stop;
    std::atomic<int> wakes{0};
    std::atomic<bool> endedBeforeWake{false};
    // The worker calls wake after writing ThreadEnd. runUntil stops once the run is idle and
    // returns Finished. Exactly one wake, and none more at the end.
    t.context.wake = [&] {
        endedBeforeWake = t.wrote("ThreadEnd");
        ++wakes;
        stop.wake();
    };
    t.slow->body = [](WorkerContext& context) { context.sleepFor(20ms); };
    ASSERT_TRUE(t.start());
    EXPECT_EQ(t.run.runUntil(stop, [&t] { return t.run.idle(); }), RunEnd::Finished);
    EXPECT_EQ(wakes.load(), 1);
    EXPECT_TRUE(endedBeforeWake.load());
    EXPECT_EQ(t.variablesOf("Next", "ExecEnd").size(), 1u);
    t.run.end();
    EXPECT_EQ(wakes.load(), 1);
}

// A wake that comes while the loop is busy stepping must end its next rest, or the loop would
// sleep through a finished worker. (Broken, the hour-long waits would hang the test.)
TEST(WorkerAction, AWakeIsKeptUntilTheLoopRestsAndUsedUpByIt) {
    StopSignal stop;
    // Wakes given before a wait are kept and make the next wait return false at once. A wake from
    // another thread ends the wait that follows, and set makes waitFor return true.
    stop.wake();
    stop.wake();
    EXPECT_FALSE(stop.waitFor(std::chrono::hours(1)));
    std::jthread waker([&stop] { stop.wake(); });
    EXPECT_FALSE(stop.waitFor(std::chrono::hours(1)));
    stop.set();
    EXPECT_TRUE(stop.waitFor(std::chrono::hours(1)));
}

// Work that is over quickly shows no progress at all; long work is reported a few times a
// second however often the body counts, and its end once, with the last count.
TEST(WorkerAction, ProgressReachesTheUserInterfaceAtABoundedRate) {
    struct Case {
        std::chrono::milliseconds work;
        bool shown;
    };
    // Work of 100 ms gives no reports, while 1,200 ms must give at least two.
    for (const Case c : {Case{100ms, false}, Case{1200ms, true}}) {
        WorkerRun t;
        auto worked = std::make_shared<std::chrono::milliseconds>();
        t.slow->body = [c, worked](WorkerContext& context) {
            const auto begin = std::chrono::steady_clock::now();
            std::uint64_t files = 0;
            while (std::chrono::steady_clock::now() - begin < c.work) {
                ++files;
                context.progress({false, files, files + 10, 0, 0});
            }
            // The final report makes done equal found, which the last check relies on.
            context.progress({false, files, files, 0, 0});
            *worked = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - begin);
        };
        ASSERT_TRUE(t.start());
        ASSERT_TRUE(stepUntil(t, [&] { return t.wrote("ThreadEnd"); }));
        t.run.end();
        const std::vector<WorkProgress>& reports = t.ui.progressReports;
        if (!c.shown) {
            EXPECT_TRUE(reports.empty()) << reports.size();
            continue;
        }
        ASSERT_GE(reports.size(), 2u);
        // At most one report per kProgressPeriod after kProgressDelay is allowed, plus two.
        // Reports all name Slow and the same worker, and only the last one is marked ended. Counts
        // never go down.
        const auto bound =
            (*worked - WorkerContext::kProgressDelay) / WorkerContext::kProgressPeriod;
        EXPECT_LE(reports.size(), static_cast<std::size_t>(bound) + 2);
        for (std::size_t n = 0; n < reports.size(); ++n) {
            EXPECT_EQ(reports[n].objectName, "Slow");
            EXPECT_EQ(reports[n].worker, reports.front().worker);
            EXPECT_EQ(reports[n].ended, n + 1 == reports.size());
            if (n > 0) {
                EXPECT_GE(reports[n].count.filesDone, reports[n - 1].count.filesDone);
            }
        }
        EXPECT_EQ(reports.back().count.filesDone, reports.back().count.filesFound);
    }
}

} // namespace
} // namespace ravelin
