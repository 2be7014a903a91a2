/*
 * Tests for the read-file action, which reads the file at an expanded path in one of four modes.
 * The entire-file mode stores the bytes as binary together with the size and name. The first-line
 * and last-line modes store one cleaned line. The line-range mode hands out one line each time
 * Status reports multi, and ends with OutOfData. The fixture writes the content into the test
 * folder and sets Dir so that "{Dir}/input.txt" expands to it. Each failure gives the error return
 * code and one level-3 run line; pipes, devices and files over 256 MiB are refused.
 */
#include "objects/action_run_fixture.h"
#include "objects/files/action_read_file.h"

#include <filesystem>
#include <sys/stat.h>

namespace ravelin {
namespace {

using namespace read_file_mode;

class ReadFileTest : public ActionRunTest {
protected:
    // Overwrites input.txt with the content, adds a new action with the given mode and line
    // numbers, and sets Dir so the path expands to the test folder.
    ACTION_READ_FILE& reader(int mode, const std::string& content, int from = 1, int to = 1) {
        folder.write("input.txt", content);
        auto& action = add<ACTION_READ_FILE>(KindCode::ReadFile);
        action.setSettings(
            {.mode = mode, .file = "{Dir}/input.txt", .lineFrom = from, .lineTo = to});
        store.setText("Dir", folder.path().string());
        return action;
    }
    // Starts the range and collects "LineNr:LineContent" per delivery until the end.
    std::vector<std::string> deliveries(ACTION_READ_FILE& action) {
        // Each Status call that returns kStatusMulti leaves one line's results in the store. The
        // loop records them until the status changes, and asserts that each delivery carries kOk.
        action.Start(store);
        std::vector<std::string> lines;
        while (action.Status() == kStatusMulti) {
            EXPECT_EQ(store.returnCode(), returncode::kOk);
            lines.push_back(std::to_string(store.numberOf("LineNr")) + ":" +
                            *store.textOf("LineContent"));
        }
        return lines;
    }
};

TEST_F(ReadFileTest, EntireFileKeepsEveryByte) {
    // The explicit length of 6 keeps the embedded NUL, which a C-string constructor would cut off.
    const std::string content("a\0b\r\nc", 6);
    auto& action = reader(kEntire, content);
    action.Start(store);
    EXPECT_EQ(action.Status(), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    // The whole file is stored as binary, byte for byte, including the NUL and the CR.
    EXPECT_EQ(store.typeOf("FileContent"), DataType::Binary);
    EXPECT_EQ(store.bytesOf("FileContent"), content);
    EXPECT_EQ(store.numberOf("FileSize"), 6);
    // FileName holds the expanded path, not the "{Dir}" form.
    EXPECT_EQ(store.textOf("FileName"), folder.path().string() + "/input.txt");
}

TEST_F(ReadFileTest, EmptyFileGivesAnEmptyBinary) {
    // An empty file is not an error: it gives an empty binary of size 0.
    reader(kEntire, "").Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(store.typeOf("FileContent"), DataType::Binary);
    EXPECT_EQ(store.numberOf("FileSize"), 0);
}

TEST_F(ReadFileTest, FirstAndLastLineWithDefaultCleanUp) {
    struct Case {
        int mode;
        std::string content;
        std::string line;
    };
    // By default, trailing blanks, tabs and line ends are cut ("two \t\r\n" gives "two"). A last
    // line without a line feed still counts. In "one\n\n" the last line is the empty one. A
    // 12000-byte line comes back as 9999 bytes. LineSize counts the cleaned line.
    const Case cases[] = {
        {kFirstLine, "first  \r\nsecond\r\n", "first"},
        {kFirstLine, "", ""},
        {kLastLine, "one\r\ntwo \t\r\n", "two"},
        {kLastLine, "one\nlast without feed", "last without feed"},
        {kLastLine, "no feed at all", "no feed at all"},
        {kLastLine, "one\n\n", ""},
        {kLastLine, std::string(12000, 'x'), std::string(9999, 'x')},
    };
    for (const Case& c : cases) {
        reader(c.mode, c.content).Start(store);
        EXPECT_EQ(store.returnCode(), returncode::kOk) << c.content;
        EXPECT_EQ(store.textOf("LineContent"), c.line) << c.content;
        EXPECT_EQ(store.numberOf("LineSize"), static_cast<int>(c.line.size()));
    }
}

TEST_F(ReadFileTest, RangeDeliversOneLinePerStatusThenOutOfData) {
    // Both LF and CR/LF split lines.
    const std::string fourLines = "l1\nl2\r\nl3\nl4";
    EXPECT_EQ(deliveries(reader(kLineRange, fourLines, 3, 5)),
              (std::vector<std::string>{"3:l3", "4:l4"}));
    EXPECT_EQ(store.returnCode(), returncode::kOutOfData);

    // A range that ends inside the file also finishes with OutOfData after its last line.
    EXPECT_EQ(deliveries(reader(kLineRange, fourLines, 1, 2)),
              (std::vector<std::string>{"1:l1", "2:l2"}));
    EXPECT_EQ(store.returnCode(), returncode::kOutOfData);
}

// A qualified range writes every line's results under the qualifier, also when the store
// changed between two lines.
TEST_F(ReadFileTest, RangeResultsCarryTheQualifier) {
    auto& action = reader(kLineRange, "a\nbb\n", 1, 2);
    action.SetPropertyByName("Qualifier", "R");
    action.Start(store);
    ASSERT_EQ(action.Status(), kStatusMulti);
    // Removing a result and adding another variable between two deliveries must not stop the next
    // line from being written under R.
    store.remove("R.LineNr");
    store.setText("Between", "x");
    ASSERT_EQ(action.Status(), kStatusMulti);
    EXPECT_EQ(store.numberOf("R.LineNr"), 2);
    EXPECT_EQ(store.textOf("R.LineContent"), "bb");
    EXPECT_EQ(store.numberOf("R.LineSize"), 2);
    // Nothing is written without the qualifier.
    EXPECT_FALSE(store.textOf("LineContent"));
    EXPECT_EQ(action.Status(), kStatusFinished);
}

TEST_F(ReadFileTest, RangeEdgeCases) {
    const std::string fourLines = "l1\nl2\nl3\nl4\n";
    // Beginning after the end of the file: nothing is delivered and nothing is wrong.
    auto& beyond = reader(kLineRange, fourLines, 10, 12);
    EXPECT_TRUE(deliveries(beyond).empty());
    // A start past the end leaves kOk and writes nothing, while the inverted range 3..2 below ends
    // with kOutOfData.
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_FALSE(store.textOf("LineContent"));
    // An empty range.
    EXPECT_TRUE(deliveries(reader(kLineRange, fourLines, 3, 2)).empty());
    EXPECT_EQ(store.returnCode(), returncode::kOutOfData);
}

TEST_F(ReadFileTest, EndRunClosesAnOpenRange) {
    auto& action = reader(kLineRange, "a\nb\nc\n", 1, 3);
    action.Start(store);
    EXPECT_EQ(action.Status(), kStatusMulti);
    // EndRun closes the unfinished range without reading the remaining lines.
    action.EndRun();
    EXPECT_EQ(action.Status(), kStatusFinished);
}

TEST_F(ReadFileTest, CleanUpOptions) {
    // The options are read as hex with an optional 0x or 0X and skipped blanks, stopping at the
    // first non-hex character. " 0X 3g7" gives 3, "a" gives 10, and "" gives 0.
    EXPECT_EQ(parseLineCleanup("0xC"), 12u);
    EXPECT_EQ(parseLineCleanup(" 0X 3g7"), 3u);
    EXPECT_EQ(parseLineCleanup("a"), 10u);
    EXPECT_EQ(parseLineCleanup(""), 0u);
    const std::string line = "\t  text \t\r\n";
    // Traced on "\t  text \t\r\n": bit 1 alone changes nothing because the line starts with a tab,
    // bit 2 drops that tab, and 3 drops the tab and the blanks. At the end, bit 8 drops the tab
    // and the line end but keeps the blank before them, and 12 drops that blank too.
    EXPECT_EQ(cleanLine(line, 3), "text \t\r\n");
    EXPECT_EQ(cleanLine(line, 1), line);
    EXPECT_EQ(cleanLine(line, 2), "  text \t\r\n");
    EXPECT_EQ(cleanLine(line, 8), "\t  text ");
    EXPECT_EQ(cleanLine(line, 12), "\t  text");
    EXPECT_EQ(cleanLine(line, 0), line);

    auto& action = reader(kFirstLine, line);
    // The property keeps "0xF" as typed, and all four bits apply, leaving "text".
    action.SetPropertyByName("Options", "0xF");
    EXPECT_EQ(action.GetProperty(ACTION_READ_FILE::kPropOptions), "0xF");
    action.Start(store);
    EXPECT_EQ(store.textOf("LineContent"), "text");
}

TEST_F(ReadFileTest, FailuresGiveErrorAndALevelThreeLine) {
    // An action with no file name.
    auto& blank = add<ACTION_READ_FILE>(KindCode::ReadFile);
    blank.Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kError);

    auto& missing = add<ACTION_READ_FILE>(KindCode::ReadFile);
    // A path to a file that does not exist.
    missing.setSettings({.file = pathOf("missing.txt")});
    missing.Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kError);

    auto& badMode = reader(kEntire, "x");
    // An unknown mode keyword is accepted here and fails only at Start.
    badMode.SetPropertyByName("Mode", "everything");
    badMode.Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kError);

    auto& folderPath = add<ACTION_READ_FILE>(KindCode::ReadFile);
    // A folder instead of a file; the action still ends finished.
    folderPath.setSettings({.file = folder.path().string()});
    folderPath.Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    EXPECT_EQ(folderPath.Status(), kStatusFinished);

    // Each failure leaves exactly one line, in this order, all at level 3. The missing-file line
    // carries the path as its only parameter.
    EXPECT_EQ(ui.runInfoKeys(), (std::vector<std::string>{"FileNameEmpty", "ErrnoFileExistsNot",
                                                          "ReadFileBadMode", "NotAFile"}));
    for (const RunInfoLine& line : ui.runInfoLines) {
        EXPECT_EQ(line.level, 3);
    }
    EXPECT_EQ(ui.runInfoLines[1].params, std::vector<std::string>{pathOf("missing.txt")});
}

TEST_F(ReadFileTest, PipesAndDevicesAreRefusedWithoutWaitingAndHugeFilesBeforeReading) {
    const std::string fifo = pathOf("fifo");
    // A FIFO with no writer blocks a plain open for reading, so this case only finishes if the
    // action refuses it without reading.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = pathOf("huge");
    // 256 << 20 is 268435456, so the file is one byte over 256 MiB; resize_file sets that size
    // without the test writing the bytes.
    std::filesystem::resize_file(folder.write("huge", ""), (std::uintmax_t{256} << 20) + 1);
    const std::pair<std::string, std::string_view> cases[] = {
        {fifo, "NotAFile"}, {"/dev/zero", "NotAFile"}, {huge, "FileTooLarge"}};
    for (const auto& [path, key] : cases) {
        // The lines are cleared so that each case's key is checked on its own.
        ui.runInfoLines.clear();
        auto& action = add<ACTION_READ_FILE>(KindCode::ReadFile);
        action.setSettings({.mode = kEntire, .file = path});
        action.Start(store);
        EXPECT_EQ(store.returnCode(), returncode::kError) << path;
        EXPECT_EQ(ui.runInfoKeys(), std::vector<std::string>{std::string(key)}) << path;
        EXPECT_EQ(action.Status(), kStatusFinished);
    }
    // Lines are read piece by piece, so a large file is fine there; a pipe is not.
    for (const int mode : {kFirstLine, kLastLine, kLineRange}) {
        auto& action = add<ACTION_READ_FILE>(KindCode::ReadFile);
        action.setSettings({.mode = mode, .file = fifo});
        action.Start(store);
        EXPECT_EQ(store.returnCode(), returncode::kError) << mode;
        EXPECT_EQ(action.Status(), kStatusFinished);
    }
}

TEST_F(ReadFileTest, DeclarationsAndInformationFollowTheMode) {
    auto& action = reader(kLineRange, "");
    action.SetPropertyByName("Qualifier", "R");
    // The qualifier prefixes every declared result, with types string and long.
    EXPECT_EQ(action.ResultVariables(),
              "R.LineContent,string\tR.LineSize,long\tR.LineNr,long\tR.FileName,string");
    const std::vector<InfoRow> rows = action.FillInfoList(catalogue);
    ASSERT_EQ(rows.size(), 4u);
    // This row is the catalogue's ReadFileLineRange text, with %1 replaced by the qualified
    // target.
    EXPECT_EQ(rows[2], (InfoRow{"ReadFileAction", "Zeilen nach R.LineContent"}));
    // The mode keyword is accepted in upper case, and the declarations switch to FileContent as a
    // blob.
    action.SetPropertyByName("Mode", "ENTIRE");
    EXPECT_EQ(action.ResultVariables(), "R.FileContent,blob\tR.FileSize,long\tR.FileName,string");
}

} // namespace
} // namespace ravelin
