/*
 * Checks the wait action against the fixture's settable clock. Each test adds a wait and starts
 * it, then moves the clock forward and polls Status, and each poll is one check. Fixed-time waits
 * end once the clock is strictly past the deadline. File and folder waits end when the path
 * exists, optionally only after its size has stayed the same for a watch period, and a time limit
 * turns an unmet wait into kTimeout. Further tests cover the saved text form and the information
 * rows.
 */
#include "objects/action_run_fixture.h"
#include "objects/system/action_wait.h"

#include <fstream>

namespace ravelin {
namespace {

using namespace wait_mode;

class WaitTest : public ActionRunTest {
protected:
    // Starts the action at once, so the first Status call already checks against the start time
    // and the file's state.
    ACTION_WAIT& wait(WaitSettings settings) {
        auto& action = add<ACTION_WAIT>(KindCode::Wait);
        action.setSettings(std::move(settings));
        action.Start(store);
        return action;
    }
    // Moves the clock on by seconds and checks once.
    int after(ACTION_WAIT& action, int seconds) {
        clock.set(addTimeUnits(clock.localNow(), kTuSeconds, seconds));
        return action.Status();
    }
    // Appends in binary mode and creates the file if it is missing, so an empty string just
    // creates an empty file.
    void append(const std::string& path, std::string_view bytes) {
        std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
    }
};

// A two-minute deadline: at exactly 120 seconds the wait still runs, and one second later it ends.
// The results record the mode keyword, the amount and the localised unit name, and leave File
// unset in this mode.
TEST_F(WaitTest, FixedTimeEndsOnceTheDeadlineHasPassed) {
    auto& action = wait({.mode = kFixTime, .time = 2, .unit = kTuMinutes});
    EXPECT_EQ(action.Status(), kStatusRunning);
    EXPECT_EQ(after(action, 120), kStatusRunning); // the deadline itself is not yet past
    EXPECT_EQ(after(action, 1), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(store.textOf("Mode"), "fixtime");
    EXPECT_EQ(store.numberOf("Time"), 2);
    EXPECT_EQ(store.textOf("Unit"), "Minuten");
    EXPECT_FALSE(store.textOf("File"));
    EXPECT_EQ(action.Status(), kStatusFinished);
}

// With time 0 the deadline is the start itself, which is not yet past at the start, so the wait
// ends only at the next check a second later.
TEST_F(WaitTest, ZeroTimeEndsAtTheFirstCheckInTheNextSecond) {
    auto& action = wait({.mode = kFixTime, .time = 0});
    EXPECT_EQ(action.Status(), kStatusRunning);
    EXPECT_EQ(after(action, 1), kStatusFinished);
}

// The file never appears. The 10-second limit, whose unit defaults to seconds, still holds at 10
// and gives kTimeout at 11. The size-watch results report their default of 20 seconds even though
// the size watch is off.
TEST_F(WaitTest, FileThatAppearsTooLateGivesTimeoutWithResults) {
    const std::string file = pathOf("late.txt");
    auto& action = wait({.mode = kFileExist, .time = 10, .file = file});
    EXPECT_EQ(after(action, 10), kStatusRunning);
    EXPECT_EQ(after(action, 1), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kTimeout);
    EXPECT_EQ(store.textOf("File"), file);
    EXPECT_EQ(store.numberOf("WatchTime"), 20);
    EXPECT_EQ(store.textOf("WatchUnit"), "Sekunden");
}

TEST_F(WaitTest, FileThatExistsEndsTheWaitAtOnce) {
    const std::string file = pathOf("here.txt");
    append(file, "x");
    auto& action = wait({.mode = kFileExist, .file = file});
    EXPECT_EQ(action.Status(), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kOk);
}

TEST_F(WaitTest, SizeWatchEndsTwentySecondsAfterTheLastChange) {
    const std::string file = pathOf("growing.txt");
    auto& action = wait({.mode = kFileExist,
                         .time = 10,
                         .unit = kTuMinutes,
                         .file = file,
                         .fileSizeActive = true,
                         .fileSizeTime = 20});
    EXPECT_EQ(after(action, 5), kStatusRunning); // no file yet
    // The file grows every 10 seconds for a minute: every change restarts the watch.
    for (int second = 0; second < 60; second += 10) {
        append(file, "data");
        EXPECT_EQ(after(action, 10), kStatusRunning) << second;
    }
    EXPECT_EQ(after(action, 10), kStatusRunning); // a new watch starts with the last size
    // Counting from the check that saw the last growth, the wait still runs at 10 and 29 seconds
    // and ends at 30. The whole run stays well inside the ten-minute limit.
    EXPECT_EQ(after(action, 19), kStatusRunning);
    EXPECT_EQ(after(action, 1), kStatusFinished); // 20 seconds without a change

    EXPECT_EQ(store.returnCode(), returncode::kOk);
}

// The file exists from the start but must stay unchanged for a minute. The 30-second limit ends
// the wait first, at 31 seconds, with kTimeout even though the file is there.
TEST_F(WaitTest, UpperLimitCutsTheSizeWatchShort) {
    const std::string file = pathOf("slow.txt");
    append(file, "a");
    auto& action = wait({.mode = kFileExist,
                         .time = 30,
                         .file = file,
                         .fileSizeActive = true,
                         .fileSizeTime = 1,
                         .fileSizeUnit = kTuMinutes});
    EXPECT_EQ(action.Status(), kStatusRunning);
    EXPECT_EQ(after(action, 31), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kTimeout);
}

// Folder mode also ends for a plain file and records its path as Folder, while a path that does
// not exist keeps the wait running.
TEST_F(WaitTest, FolderModeAcceptsAnythingThatExists) {
    const std::string file = pathOf("plain.txt");
    auto& missing = wait({.mode = kDirExist, .directory = pathOf("later")});
    EXPECT_EQ(missing.Status(), kStatusRunning);
    append(file, "");
    auto& present = wait({.mode = kDirExist, .directory = file});
    EXPECT_EQ(present.Status(), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(store.textOf("Folder"), file);
}

// SetPropertyByName returns 0 on success and accepts keywords in a different letter case from the
// saved form: "FileExist" is saved as "fileexist" and "hours" as "Hours". The default unit Seconds
// is saved as well, and a pasted copy must compare equal in all settings.
TEST_F(WaitTest, FileFormUsesKeywordsAndChildElements) {
    auto& action = add<ACTION_WAIT>(KindCode::Wait);
    ASSERT_EQ(action.SetPropertyByName("Mode", "FileExist"), 0);
    ASSERT_EQ(action.SetPropertyByName("FileSizeUnit", "hours"), 0);
    EXPECT_EQ(action.settings().mode, kFileExist);
    EXPECT_EQ(action.settings().fileSizeUnit, kTuHours);
    const std::string text = jobText(job, false);
    EXPECT_NE(text.find("<Mode>fileexist</Mode>"), std::string::npos) << text;
    EXPECT_NE(text.find("<FileSizeUnit>Hours</FileSizeUnit>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Unit>Seconds</Unit>"), std::string::npos) << text;
    TASKPOOL copy(standardKinds());
    ASSERT_TRUE(pasteJobText(copy, text).ok());
    EXPECT_EQ(dynamic_cast<ACTION_WAIT&>(*copy.objects().front()).settings(), action.settings());
}

TEST_F(WaitTest, InformationRowsDescribeTheWaitAndItsLimit) {
    auto& action = add<ACTION_WAIT>(KindCode::Wait);
    action.setSettings({.mode = kFileExist,
                        .time = 5,
                        .unit = kTuMinutes,
                        .file = "x.csv",
                        .fileSizeActive = true});
    const std::vector<InfoRow> rows = action.FillInfoList(catalogue);
    ASSERT_EQ(rows.size(), 3u);
    // Row 0 holds the kind's name, and the mode row names the file and the default 20-second size
    // watch.
    EXPECT_EQ(rows[0].value, "Warten");
    EXPECT_EQ(rows[1], (InfoRow{"WaitMode", "auf x.csv (20 Sekunden gleich)"}));
    EXPECT_EQ(rows[2], (InfoRow{"WaitTimeout", "max. 5 Minuten"}));
    action.setSettings({});
    EXPECT_EQ(action.FillInfoList(catalogue).size(), 2u); // no limit row for a fixed time
}

} // namespace
} // namespace ravelin
