/*
 * Checks the write-log action for its two destinations. One is a log file, to which each run
 * appends one time-stamped line; the other is the system log, checked through the fixture's
 * recording system log. The line-formatting helper logFileLine and the saved file form are tested
 * separately.
 */
#include "objects/action_run_fixture.h"
#include "objects/system/action_write_log.h"

#include <fstream>
#include <sstream>

namespace ravelin {
namespace {

class WriteLogTest : public ActionRunTest {
protected:
    ACTION_WRITE_LOG& logger(WriteLogSettings settings) {
        auto& action = add<ACTION_WRITE_LOG>(KindCode::WriteLog);
        action.setSettings(std::move(settings));
        return action;
    }
    std::string contentOf(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }
};

TEST_F(WriteLogTest, FileLinesAreAppendedInAFolderChainCreatedOnDemand) {
    const std::string path = pathOf("a/b/job.log");
    store.setText("Who", "Welt");
    // The first run uses the fixture clock's starting time, and the second moves the clock so the
    // two stamps differ. Lines end in CR LF, and each append adds a level-4 LogFileAppended line.
    auto& action = logger({.dest = log_dest::kFile, .file = path, .text = "Hallo {Who}"});
    action.Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    clock.set(makeDateTime(2024, 12, 1, 7, 5, 3));
    action.Start(store);
    EXPECT_EQ(contentOf(path), "2024-05-17 13:45:10 Hallo Welt\r\n"
                               "2024-12-01 07:05:03 Hallo Welt\r\n");
    EXPECT_EQ(store.textOf("LogFile"), path);
    EXPECT_EQ(store.textOf("LogDest"), "file");
    EXPECT_EQ(ui.runInfoKeys(), (std::vector<std::string>{"LogFileAppended", "LogFileAppended"}));
    EXPECT_EQ(ui.runInfoLines[0].level, 4);
}

TEST_F(WriteLogTest, LogFileLineIsCutBeforeTheLineEnd) {
    // The stamp and its space take 20 characters and the line end takes 2, so 1979 of the 3000 x's
    // remain: 2001 in all, with the cut made before the line end.
    const std::string line = logFileLine(makeDateTime(2024, 1, 2, 3, 4, 5), std::string(3000, 'x'));
    EXPECT_EQ(line.size(), 2001u);
    EXPECT_TRUE(line.ends_with("x\r\n"));
}

TEST_F(WriteLogTest, AValueWithLineBreaksStaysInsideItsOneLine) {
    // Carriage return, newline and the escape byte are written as visible escapes, so the text
    // cannot start a line that looks like a new entry; a tab is kept as it is.
    EXPECT_EQ(logFileLine(makeDateTime(2024, 1, 2, 3, 4, 5),
                          "ok\n2024-01-02 03:04:05 forged\r\x1B[31m\tend"),
              "2024-01-02 03:04:05 ok\\n2024-01-02 03:04:05 forged\\r\\x1B[31m\tend\r\n");
}

TEST_F(WriteLogTest, FileThatCannotBeOpenedIsAnError) {
    // "plain" is a regular file, so the folder chain for plain/x.log cannot be made. The one
    // level-3 line carries that path as its only parameter.
    folder.write("plain", "");
    logger({.dest = log_dest::kFile, .file = pathOf("plain/x.log"), .text = "t"}).Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    ASSERT_EQ(ui.runInfoLines.size(), 1u);
    EXPECT_EQ(ui.runInfoLines[0].level, 3);
    EXPECT_EQ(ui.runInfoLines[0].params, std::vector<std::string>{pathOf("plain/x.log")});
}

TEST_F(WriteLogTest, SystemLogEntriesCarryClassIdentifierAndEventId) {
    // Class 0 falls back to Error. Every entry uses identifier "Runhost" and event id 1, and with
    // no dest given the action writes to the system log, recorded as "applog".
    const std::pair<int, SystemLogPriority> cases[] = {
        {log_class::kError, SystemLogPriority::Error},
        {log_class::kWarning, SystemLogPriority::Warning},
        {log_class::kInfo, SystemLogPriority::Information},
        {0, SystemLogPriority::Error},
    };
    for (const auto& [logClass, priority] : cases) {
        logger({.logClass = logClass, .text = "Platte voll"}).Start(store);
        EXPECT_EQ(store.returnCode(), returncode::kOk);
        ASSERT_FALSE(systemLog.entries.empty());
        const RecordingSystemLog::Entry& entry = systemLog.entries.back();
        EXPECT_EQ(entry.priority, priority);
        EXPECT_EQ(entry.identifier, "Runhost");
        EXPECT_EQ(entry.eventId, 1);
        EXPECT_EQ(entry.text, "Platte voll");
    }
    EXPECT_EQ(store.textOf("LogDest"), "applog");
    EXPECT_EQ(ui.runInfoKeys().back(), "AppLogAppended");
}

TEST_F(WriteLogTest, RefusedSystemLogOrUnknownDestinationIsAnError) {
    systemLog.accept = false;
    logger({.text = "t"}).Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    EXPECT_EQ(ui.runInfoKeys(), std::vector<std::string>{"AppLogAppendFailed"});

    // An unknown destination fails without adding a run line, so the count stays at the one line
    // left by the refused run.
    logger({.dest = 0, .text = "t"}).Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    EXPECT_EQ(ui.runInfoLines.size(), 1u);
}

TEST_F(WriteLogTest, FileFormKeepsClassAndDestAsAttributes) {
    // Class and destination are saved as keyword attributes and come through a paste unchanged.
    auto& action = logger({.logClass = log_class::kWarning, .dest = log_dest::kFile});
    const std::string text = jobText(job, false);
    EXPECT_NE(text.find("Class=\"warning\""), std::string::npos) << text;
    EXPECT_NE(text.find("Dest=\"file\""), std::string::npos) << text;
    TASKPOOL copy(standardKinds());
    ASSERT_TRUE(pasteJobText(copy, text).ok());
    EXPECT_EQ(dynamic_cast<ACTION_WRITE_LOG&>(*copy.objects().front()).settings(),
              action.settings());
}

} // namespace
} // namespace ravelin
