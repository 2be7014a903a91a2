/*
 * Drives JobRun through the TestRun harness and object kinds from engine_test_kinds.h. Each test
 * adds objects, links their plugs, starts the run and steps it. It then compares the recorded
 * run-info lines, written as "object key params", or their variable columns. The tests cover when
 * flows split, wait, stop, repeat or end. They also cover the rest timing reported by nextDue,
 * break points, aborts, memory failure, refused preparation, pausing, deadlines and per-object
 * protocol files.
 */
#include "core/engine_test_kinds.h"
#include "platform/cp1252.h"
#include "support/temporary_folder.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

using namespace enginetest;
using Lines = std::vector<std::string>;

// The file is read in binary mode so the "\r\n" line ends that the protocol tests expect arrive
// unchanged.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Engine, AChainReportsInOrderAndLevelOneShowsOnlyBeginAndEnd) {
    // The same chain runs at info level 1 and at level 4. Only level 4 shows the "Worked" line,
    // which PassAction logs at level 2.
    for (const int level : {1, 4}) {
        TestRun t;
        t.run.setInfoLevel(level);
        auto& start = t.add(kOnce, "Start");
        auto& a = t.add(kPass, "A");
        auto& b = t.add(kPass, "B");
        t.link(start, a);
        t.link(a, b);
        ASSERT_TRUE(t.start());
        t.settle();
        const Lines expected =
            level == 1
                ? Lines{"Start Fired", "A ExecBegin", "A ExecEnd Ok", "B ExecBegin", "B ExecEnd Ok"}
                : Lines{"Start Fired", "A ExecBegin", "A Worked A",  "A ExecEnd Ok",
                        "B ExecBegin", "B Worked B",  "B ExecEnd Ok"};
        EXPECT_EQ(t.lines(), expected) << "level " << level;
        // B's ExecBegin line shows the store after A ran, so the store travels with the token
        // along the chain.
        EXPECT_EQ(t.variablesOf("B", "ExecBegin"), Lines{"Path=\"A\""});
        // The time column comes from the manual clock, which stays at 10:20:30 throughout.
        EXPECT_EQ(t.ui.runInfoLines.back().time, "10:20:30");
        // At level 4 the third line is A's Worked line, whose message is the catalogue text with
        // %1 filled. At level 1 it is A's ExecEnd line, which has no catalogue entry, and its
        // message is just the key.
        EXPECT_EQ(t.ui.runInfoLines[2].message, level == 1 ? "ExecEnd" : "A hat gearbeitet");
        EXPECT_TRUE(t.run.idle());
    }
}

TEST(Engine, BranchesWorkOnSeparateCopiesOfTheStore) {
    TestRun t;
    auto& start = t.add(kOnce, "Start");
    auto& a = t.add(kPass, "A");
    auto& b = t.add(kPass, "B");
    auto& c = t.add(kPass, "C");
    auto& d = t.add(kPass, "D");
    t.link(start, a);
    t.link(a, b);
    // A has two outgoing links, so its token is split. B and C each append to their own copy of
    // Path, and D continues from B's copy, giving "ABD".
    t.link(a, c);
    t.link(b, d);
    ASSERT_TRUE(t.start());
    t.settle();
    EXPECT_EQ(t.variablesOf("B", "ExecEnd"), Lines{"Path=\"AB\""});
    EXPECT_EQ(t.variablesOf("C", "ExecEnd"), Lines{"Path=\"AC\""});
    EXPECT_EQ(t.variablesOf("D", "ExecEnd"), Lines{"Path=\"ABD\""});
}

TEST(Engine, OnlyActiveLinksOfTheChosenPlugAreFollowed) {
    TestRun t;
    auto& start = t.add(kOnce, "Start");
    auto& fork = t.add(kFork, "Fork");
    auto& yes = t.add(kPass, "Yes");
    auto& no = t.add(kPass, "No");
    auto& off = t.add(kPass, "Off");
    t.link(start, fork);
    // FalseFork chooses its false plug, Id 3. Of the two links from Id 3, the inactive one is not
    // followed, and the link from Id 2 is not followed at all.
    t.link(fork, yes, 2);
    t.link(fork, no, 3);
    t.link(fork, off, 3).setActive(false);
    ASSERT_TRUE(t.start());
    t.settle();
    EXPECT_EQ(t.variablesOf("No", "ExecBegin").size(), 1u);
    EXPECT_TRUE(t.variablesOf("Yes", "ExecBegin").empty());
    EXPECT_TRUE(t.variablesOf("Off", "ExecBegin").empty());
}

TEST(Engine, AnInactiveObjectHoldsItsFlowForGood) {
    TestRun t;
    auto& start = t.add(kOnce, "Start");
    auto& a = t.add(kPass, "A");
    auto& b = t.add(kPass, "B");
    // An inactive object never starts, so the token it holds stays in the job's token list, as the
    // count of 1 below shows.
    a.toggleActive();
    t.link(start, a);
    t.link(a, b);
    ASSERT_TRUE(t.start());
    for (int step = 0; step < 5; ++step) {
        t.run.step();
    }
    EXPECT_EQ(t.lines(), Lines{"Start Fired"});
    EXPECT_EQ(t.run.job().tokens().size(), 1u);
    // The held token can never start, so the run has nothing left to do.
    EXPECT_TRUE(t.run.idle());
}

TEST(Engine, AnActiveEventThatMayFireAgainKeepsTheRunBusy) {
    // LaterEvent always says it may fire again. While it is active, the run is never idle; once it
    // is switched off, nothing is left to wait for.
    for (const bool active : {true, false}) {
        TestRun t;
        auto& timer = t.add(kLater, "Timer");
        if (!active) {
            timer.toggleActive();
        }
        ASSERT_TRUE(t.start());
        t.settle();
        EXPECT_EQ(t.run.idle(), !active);
    }
}

// Resting, the loop wakes for the next due moment, not on a tick: a running object is looked at
// a second later, an event when it may fire.
TEST(Engine, ARunAtRestSleepsUntilSomethingIsDue) {
    TestRun t;
    auto& start = t.add(kOnce, "Start");
    t.link(start, t.add(kBusy, "Busy"));
    auto& later = t.add<LaterEvent>(kLater, "Later");
    ASSERT_TRUE(t.start());
    // The first step fires Start and gives the token to Busy. Busy then reports running, so the
    // next due moment is one second on.
    ASSERT_GT(t.run.step(), 0);
    EXPECT_EQ(t.run.nextDue(), t.clock.now() + std::chrono::seconds(1)); // Busy runs
    t.settle();
    // Once Busy is done, only LaterEvent's next firing is left, which it puts an hour away.
    EXPECT_EQ(t.run.nextDue(), t.clock.now() + std::chrono::hours(1));
    later.toggleActive();
    // The run is started again after Later is switched off. With nothing to watch, nextDue is
    // empty.
    ASSERT_TRUE(t.start()); // inactive events are not watched
    t.settle();
    EXPECT_EQ(t.run.nextDue(), std::nullopt);

    later.toggleActive();
    ASSERT_TRUE(t.start());
    // Polls are counted only from here, so the bound below measures just the 300 ms loop.
    later.polls = 0;
    StopSignal stop;
    std::jthread closer([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop.set();
    });
    // The loop sleeps until the next due moment or the stop signal, so it ends with Stopped once
    // the thread sets the signal.
    EXPECT_EQ(t.run.runUntil(stop), RunEnd::Stopped);
    // A loop on a 10 ms tick would have polled some thirty times.
    EXPECT_LE(later.polls, 3);
}

TEST(Engine, StopEndsOnlyItsOwnFlow) {
    TestRun t;
    auto& start = t.add(kOnce, "Start");
    // Start has two outgoing links. The Stop object's status ends only the token that reached it,
    // so A's flow runs on to its ExecEnd.
    auto& stop = t.add(kStop, "Stop");
    auto& a = t.add(kPass, "A");
    t.link(start, stop);
    t.link(start, a);
    ASSERT_TRUE(t.start());
    t.settle();
    EXPECT_EQ(t.lines(), (Lines{"Start Fired", "Stop ExecBegin", "A ExecBegin", "A Worked A",
                                "Stop Stop", "A ExecEnd Ok"}));
    // The variables column of the Stop line is empty.
    EXPECT_TRUE(t.variablesOf("Stop", "Stop").front().empty());
}

TEST(Engine, RecordsArePassedOnOneByOne) {
    TestRun t;
    t.run.setInfoLevel(1);
    auto& start = t.add(kOnce, "Start");
    // MultiAction reports two records with kStatusMulti and then a last one with kStatusFinished.
    // The first two give ExecMulti lines and the last gives ExecEnd, yet Next still receives all
    // three records.
    auto& multi = t.add(kMulti, "Multi");
    auto& next = t.add(kPass, "Next");
    t.link(start, multi);
    t.link(multi, next);
    ASSERT_TRUE(t.start());
    t.settle();
    Lines multiLines;
    for (const std::string& line : t.lines()) {
        if (line.starts_with("Multi")) {
            multiLines.push_back(line);
        }
    }
    EXPECT_EQ(multiLines, (Lines{"Multi ExecBegin", "Multi ExecMulti Ok", "Multi ExecMulti Ok",
                                 "Multi ExecEnd Ok"}));
    EXPECT_EQ(t.variablesOf("Next", "ExecBegin"), (Lines{"Record=1", "Record=2", "Record=3"}));
}

TEST(Engine, ASecondTokenWaitsUntilTheObjectIsDone) {
    TestRun t;
    t.run.setInfoLevel(1);
    auto& start = t.add(kOnce, "Start");
    auto& x = t.add(kPass, "X");
    auto& y = t.add(kPass, "Y");
    // Busy is reached by two tokens, from X and from Y. Each start of Busy resets its two running
    // polls, so the second run can only begin after the first ExecEnd.
    auto& busy = t.add(kBusy, "Busy");
    t.link(start, x);
    t.link(start, y);
    t.link(x, busy);
    t.link(y, busy);
    ASSERT_TRUE(t.start());
    t.settle();
    Lines busyLines;
    for (const std::string& line : t.lines()) {
        if (line.starts_with("Busy")) {
            busyLines.push_back(line);
        }
    }
    EXPECT_EQ(busyLines,
              (Lines{"Busy ExecBegin", "Busy ExecEnd Ok", "Busy ExecBegin", "Busy ExecEnd Ok"}));
    // X's token reaches Busy first, and each run sees the Path of its own flow.
    EXPECT_EQ(t.variablesOf("Busy", "ExecEnd"), (Lines{"Path=\"XBusy\"", "Path=\"YBusy\""}));
}

// Records queue up for an object that is busy with an earlier one; they start in their order,
// and a flow whose tokens come after them in the queue is not held up by them.
TEST(Engine, QueuedRecordsKeepTheirOrderAndHoldUpNoOtherFlow) {
    TestRun t;
    t.run.setInfoLevel(1);
    auto& start = t.add(kOnce, "Start");
    auto& multi = t.add(kMulti, "Multi");
    auto& busy = t.add(kBusy, "Busy");
    t.link(start, multi);
    t.link(multi, busy);
    // A chain A to D hangs off Start beside the record flow. Its tokens join the queue while Busy
    // still works through the records.
    OBJECT* previous = &start;
    for (const char* name : {"A", "B", "C", "D"}) {
        auto& next = t.add(kPass, name);
        t.link(*previous, next);
        previous = &next;
    }
    ASSERT_TRUE(t.start());
    t.settle();
    EXPECT_EQ(t.variablesOf("Busy", "ExecBegin"), (Lines{"Record=1", "Record=2", "Record=3"}));
    const Lines lines = t.lines();
    const auto flowEnd = std::ranges::find(lines, "D ExecEnd Ok");
    // find_end gives the last "Busy ExecBegin", which starts the third record. D's ExecEnd must
    // come before it for the chain to have passed the waiting records.
    const auto lastRecord = std::ranges::find_end(lines, Lines{"Busy ExecBegin"});
    ASSERT_NE(flowEnd, lines.end());
    EXPECT_LT(flowEnd, lastRecord.begin()) << ::testing::PrintToString(lines);
    EXPECT_TRUE(t.run.idle());
}

TEST(Engine, SingleSteppingFollowsABreakPointUntilTheLevelChanges) {
    TestRun t;
    auto& start = t.add(kOnce, "Start");
    auto& a = t.add(kPass, "A");
    auto& b = t.add(kPass, "B");
    auto& c = t.add(kPass, "C");
    auto& d = t.add(kPass, "D");
    b.toggleBreakPoint();
    t.link(start, a);
    t.link(a, b);
    t.link(b, c);
    t.link(c, d);
    // The answer at B's break point starts single stepping, which breaks again at the next object,
    // C. The second answer keeps it going.
    t.ui.breakDecisions = {BreakDecision::SingleStep, BreakDecision::SingleStep};
    ASSERT_TRUE(t.start());
    // The loop steps only until the second break point is recorded, or until a step returns a
    // value of 0 or less.
    while (t.ui.breakPoints.size() < 2 && t.run.step() > 0) {
    }
    ASSERT_EQ(t.ui.breakPoints.size(), 2u);
    const BreakPointRequest& atB = t.ui.breakPoints[0];
    EXPECT_EQ(atB.objectName, "B");
    // The request shows the store as it arrives at B: Path holds only "A", and the return code
    // text is "Ok", left by A.
    EXPECT_EQ(atB.returnCodeText, "Ok");
    ASSERT_EQ(atB.variables.size(), 1u);
    EXPECT_EQ(atB.variables[0].name, "Path");
    EXPECT_EQ(atB.variables[0].value, "A");
    EXPECT_EQ(t.ui.breakPoints[1].objectName, "C");
    EXPECT_TRUE(t.run.job().singleStep());

    // Changing the info level ends single stepping, so the run settles to D without a third break
    // point.
    t.run.setInfoLevel(4);
    t.settle();
    EXPECT_EQ(t.ui.breakPoints.size(), 2u);
    EXPECT_EQ(t.variablesOf("D", "ExecEnd"), Lines{"Path=\"ABCD\""});
}

TEST(Engine, AbortAtABreakPointEndsTheRunForEveryObject) {
    TestRun t;
    auto& start = t.add(kOnce, "Start");
    auto& a = t.add<PassAction>(kPass, "A");
    auto& b = t.add<PassAction>(kPass, "B");
    a.toggleBreakPoint();
    t.link(start, a);
    t.link(a, b);
    t.ui.breakDecisions = {BreakDecision::Abort};
    ASSERT_TRUE(t.start());
    StopSignal stop;
    // Abort at A's break point makes the loop return Aborted. This is not a memory failure, as
    // outOfMemory shows below.
    EXPECT_EQ(t.run.runUntil(stop), RunEnd::Aborted);
    // The break comes after A's ExecBegin line and before A does its work.
    EXPECT_EQ(t.lines(), (Lines{"Start Fired", "A ExecBegin"}));
    EXPECT_FALSE(t.run.outOfMemory());
    // end is called twice, yet each object gets EndRun only once, including B, which never ran.
    // The token list is empty afterwards.
    t.run.end();
    t.run.end();
    EXPECT_EQ(a.endRuns, 1);
    EXPECT_EQ(b.endRuns, 1);
    EXPECT_TRUE(t.run.job().tokens().empty());
}

TEST(Engine, ARunThatRunsOutOfMemoryEndsAndSaysSo) {
    TestRun t;
    // HungryAction throws std::bad_alloc from Start, which the run turns into an abort with
    // outOfMemory set and one AllocMemory box.
    t.link(t.add(kOnce, "Start"), t.add(kHungry, "H"));
    ASSERT_TRUE(t.start());
    StopSignal stop;
    EXPECT_EQ(t.run.runUntil(stop), RunEnd::Aborted);
    EXPECT_TRUE(t.run.outOfMemory());
    EXPECT_EQ(t.ui.boxKeys(), std::vector<std::string>{"AllocMemory"});
}

TEST(Engine, ARefusedPreparationMeansNoRun) {
    TestRun t;
    auto& start = t.add(kOnce, "Start");
    auto& a = t.add<PassAction>(kPass, "A");
    // The refusing object is not linked to anything. Its PrepareRun result of -1 alone is enough
    // to make start fail.
    t.add(kRefusing, "No");
    t.link(start, a);
    EXPECT_FALSE(t.start());
    t.run.end();
    // end after a failed start calls no EndRun, and nothing is logged.
    EXPECT_EQ(a.endRuns, 0);
    EXPECT_TRUE(t.lines().empty());
}

TEST(Engine, ThePausedRunDoesNotStepAndTheLoopEndsOnRequest) {
    TestRun t;
    auto& start = t.add(kOnce, "Start");
    t.link(start, t.add(kPass, "A"));
    ASSERT_TRUE(t.start());
    t.run.setPaused(true);
    // While paused, step returns 0 and writes no lines, so Start does not fire.
    EXPECT_EQ(t.run.step(), 0);
    EXPECT_TRUE(t.lines().empty());
    t.run.setPaused(false);

    StopSignal stop;
    std::jthread closer([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        stop.set();
    });
    EXPECT_EQ(t.run.runUntil(stop), RunEnd::Stopped);
    EXPECT_EQ(t.variablesOf("A", "ExecEnd").size(), 1u);
    // The signal stays set, so a second loop returns Stopped as well.
    EXPECT_EQ(t.run.runUntil(stop), RunEnd::Stopped);

    StopSignal never;
    // The predicate gives a second way to end: once the run is idle, the loop returns Finished
    // even though the signal is never set.
    EXPECT_EQ(t.run.runUntil(never, [&t] { return t.run.idle(); }), RunEnd::Finished);
}

// A deadline ends a loop that rests and one that never rests alike, without a thread to set it.
TEST(Engine, ADeadlineEndsTheLoopWhetherItRestsOrNot) {
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "busy" : "resting");
        TestRun t;
        auto& start = t.add(kOnce, "Start");
        auto& a = t.add(kPass, "A");
        t.link(start, a);
        if (busy) {
            // Linking A to itself keeps a token in the run at all times, so the loop never rests
            // and must notice the deadline between steps.
            t.link(a, a);
        }
        ASSERT_TRUE(t.start());
        StopSignal stop;
        const auto begin = std::chrono::steady_clock::now();
        stop.setDeadline(begin + std::chrono::milliseconds(50));
        EXPECT_EQ(t.run.runUntil(stop), RunEnd::Stopped);
        const auto took = std::chrono::steady_clock::now() - begin;
        EXPECT_GE(took, std::chrono::milliseconds(50));
        EXPECT_LT(took, std::chrono::seconds(5));
        // The deadline passing leaves the signal set, so a test can tell the loop ended for that
        // reason.
        EXPECT_TRUE(stop.isSet());
        t.run.end();
    }
}

TEST(Engine, TheProtocolPathIsExpandedAndItsFoldersCreated) {
    TemporaryFolder folder;
    // "taken" is a file, so a protocol path that treats it as a folder fails to be created.
    folder.write("taken", "a file, not a folder");
    const std::string base = cp1252FromPath(folder.path());
    // The first case expands the date and creates the missing folders. An unknown reference gives
    // its own braced text as the parameter. The 520-character name is cut so the shown path keeps
    // 511 characters, followed by "... 511".
    struct Case {
        std::string setting;
        std::string expectedPath;
        std::string expectedKey;
    } cases[] = {
        {base + "/new/{Sys.Date.YYYYMMDD}/p.txt", base + "/new/2024-03-05/p.txt",
         "ProtocolFileCreated"},
        {base + "/taken/p.txt", base + "/taken/p.txt", "ProtocolFileCreateFailed"},
        // Left out, the reference would write the protocol to base itself.
        {base + "{Nowhere}/p.txt", "{Nowhere}", "UnknownReference"},
        {base + "/" + std::string(520, 'p'),
         base + "/" + std::string(510 - base.size(), 'p') + "... 511", "PathTooLong"},
    };
    for (const Case& c : cases) {
        TestRun t;
        auto& start = t.add(kOnce, "Start");
        auto& a = t.add(kPass, "A");
        // The protocol file is opened by PassAction::Start. The key it logs, and then the path, go
        // onto the line between ExecBegin and A's Worked line.
        a.SetProperty(OBJECT::kPropProtocolFile, c.setting);
        t.link(start, a);
        ASSERT_TRUE(t.start());
        t.settle();
        EXPECT_EQ(t.lines(),
                  (Lines{"Start Fired", "A ExecBegin", "A " + c.expectedKey + " " + c.expectedPath,
                         "A Worked A", "A ExecEnd Ok"}));
        // The file stays open through the run and is closed by end.
        EXPECT_EQ(a.protocolFileOpen(), c.expectedKey == "ProtocolFileCreated");
        t.run.end();
        EXPECT_FALSE(a.protocolFileOpen());
        if (c.expectedKey == "ProtocolFileCreated") {
            // A protocol line holds the clock time, then the catalogue text of the key with its
            // parameters, ending in "\r\n".
            EXPECT_EQ(fileText(c.expectedPath), "10:20:30 A hat gearbeitet\r\n");
        }
    }
}

TEST(Engine, AProtocolLineWithoutAKeyIsEmptyAndReplacedFilesStartEmpty) {
    TemporaryFolder folder;
    // The file already holds text, so the expected content below shows that opening it replaces
    // that text.
    const auto path = folder.write("p.txt", "old content");
    TestRun t;
    auto& a = t.add(kPass, "A");
    a.SetProperty(OBJECT::kPropProtocolFile, cp1252FromPath(path));
    ASSERT_EQ(a.openProtocolFile(), OBJECT::ProtocolOpening::Opened);
    // An empty key writes an empty line. A key with no catalogue text writes the key alone,
    // without its parameter.
    a.writeProtocolLine("");
    a.writeProtocolLine("Unknown", {"x"});
    a.closeProtocolFile();
    // Writes after the file is closed are dropped, so "late" never appears.
    a.writeProtocolLine("Worked", {"late"});
    EXPECT_EQ(fileText(path), "\r\n10:20:30 Unknown\r\n");
}

TEST(Engine, ElapsedTimeLeavesOutWholeDays) {
    EXPECT_EQ(formatElapsed(std::chrono::seconds(0)), "00:00:00");
    EXPECT_EQ(formatElapsed(std::chrono::seconds(3599)), "00:59:59");
    // 25 hours and 62 seconds become 01:01:02, because the whole day is dropped.
    EXPECT_EQ(formatElapsed(std::chrono::seconds(25 * 3600 + 62)), "01:01:02");
}

} // namespace
} // namespace ravelin
