/*
 * Tests the round trip of the administration file through saveAdminFile and loadAdminFile, and how
 * showFailure reports a failed result in the RecordingUserInterface. Each test works in its own
 * TemporaryFolder. The fixture's content starts with one server and one folder, so a failed load
 * can be shown to leave it as it was. Saving is checked byte for byte against the writer's layout.
 * Reading is checked for cut lengths, skipped foreign elements and missing attributes, and
 * failures for the key and parameters of the single box shown.
 */
#include "admin/model/admin_file.h"
#include "platform/cp1252.h"
#include "support/recording_user_interface.h"
#include "support/temporary_folder.h"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// Binary mode keeps the CR LF line ends as written, so the saved text can be compared byte for
// byte.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class AdminFileTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    RecordingUserInterface ui;
    // One server "keep" and one folder of type "demo": the failure tests check that both survive a
    // failed load unchanged.
    AdminFileContent content{{{"keep"}}, {{"keep", "demo"}}};
};

TEST_F(AdminFileTest, SavedFileListsServersBeforeFoldersAndLoadsBackTheSame) {
    // The \xE4 byte, the empty path and the backslash must all come out raw, as the expected text
    // below shows.
    const AdminFileContent saved{{{"alpha"}, {"Bet\xE4"}},
                                 {{"jobs", "explicit"}, {"", "demo"}, {"C:\\Jobs", "MyJobs"}}};
    const auto path = folder.path() / "work.eax";
    ASSERT_TRUE(showFailure(saveAdminFile(saved, path), ui));
    // Servers come before folders, each level is indented by one more space, and an empty Path
    // still gets its attribute.
    EXPECT_EQ(readBytes(path), "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n"
                               "<AUTOMATION>\r\n"
                               " <SERVERFARM>\r\n"
                               "  <SERVER Name=\"alpha\"/>\r\n"
                               "  <SERVER Name=\"Bet\xE4\"/>\r\n"
                               " </SERVERFARM>\r\n"
                               " <FILEFARM>\r\n"
                               "  <FOLDER Path=\"jobs\" FolderType=\"explicit\"/>\r\n"
                               "  <FOLDER Path=\"\" FolderType=\"demo\"/>\r\n"
                               "  <FOLDER Path=\"C:\\Jobs\" FolderType=\"MyJobs\"/>\r\n"
                               " </FILEFARM>\r\n"
                               "</AUTOMATION>\r\n");

    // Loading into the fixture's content replaces its one server and folder, so the counts
    // afterwards are those of the file.
    ASSERT_TRUE(showFailure(loadAdminFile(content, path), ui));
    ASSERT_EQ(content.servers.size(), 2u);
    EXPECT_EQ(content.servers[1].name, "Bet\xE4");
    ASSERT_EQ(content.folders.size(), 3u);
    EXPECT_EQ(content.folders[2].path, "C:\\Jobs");
    EXPECT_EQ(content.folders[2].folderType, "MyJobs");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(AdminFileTest, ReadingSkipsForeignChildrenAndToleratesMissingFarmsAndAttributes) {
    const auto path = folder.write("a.eax", "<?xml version=\"1.0\"?>\n<AUTOMATION>\n"
                                            " <FILEFARM><NOTE/><FOLDER/>"
                                            "<FOLDER Path=\"x\" FolderType=\"" +
                                                std::string(30, 't') +
                                                "\"/></FILEFARM>\n"
                                                "</AUTOMATION>\n");
    // NOTE is skipped, the bare FOLDER still counts with an empty path and type, and the missing
    // SERVERFARM leaves no servers; the 30-character type comes back cut to kMaxFolderType.
    ASSERT_TRUE(showFailure(loadAdminFile(content, path), ui));
    EXPECT_TRUE(content.servers.empty());
    ASSERT_EQ(content.folders.size(), 2u);
    EXPECT_EQ(content.folders[0].path, "");
    EXPECT_EQ(content.folders[0].folderType, "");
    EXPECT_EQ(content.folders[1].folderType, std::string(kMaxFolderType, 't'));
}

TEST_F(AdminFileTest, LongServerNamesAndPathsAreCutOnReading) {
    const auto path = folder.write(
        "a.eax", "<?xml version=\"1.0\"?><AUTOMATION><SERVERFARM>"
                 "<SERVER Name=\"" +
                     std::string(300, 'n') + "\"/></SERVERFARM><FILEFARM><FOLDER Path=\"" +
                     std::string(600, 'p') + "\"/></FILEFARM></AUTOMATION>");
    // 300 and 600 characters exceed both limits, so each value comes back at exactly its maximum
    // length.
    ASSERT_TRUE(showFailure(loadAdminFile(content, path), ui));
    EXPECT_EQ(content.servers[0].name.size(), kMaxServerName);
    EXPECT_EQ(content.folders[0].path.size(), kMaxFolderPath);
}

// One failing load: name becomes the test's suffix, key is the expected message key, and line and
// column are the box's further parameters; a null line means the box carries the expected root
// name instead.
struct BadFileCase {
    const char* name;
    const char* bytes; // null: the file does not exist
    const char* key;
    const char* line;
    const char* column;
};

class AdminFileFailureTest : public AdminFileTest,
                             public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(AdminFileFailureTest, ShowsTheBoxWithPathLineAndColumnAndKeepsTheContent) {
    const BadFileCase& c = GetParam();
    const auto path = c.bytes ? folder.write("bad.eax", c.bytes) : folder.path() / "missing.eax";
    EXPECT_FALSE(showFailure(loadAdminFile(content, path), ui));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].key, c.key);
    const std::vector<std::string> expected =
        c.line ? std::vector<std::string>{cp1252FromPath(path), c.line, c.column}
               : std::vector<std::string>{cp1252FromPath(path), "AUTOMATION"};
    EXPECT_EQ(ui.boxes[0].params, expected);
    // The fixture's server and folder are still there, so the failed load changed nothing.
    ASSERT_EQ(content.servers.size(), 1u);
    EXPECT_EQ(content.folders[0].folderType, "demo");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdminFileFailureTest,
    ::testing::Values(BadFileCase{"Missing", nullptr, "FileExistsNot", "0", "0"},
                      BadFileCase{
                          "Malformed",
                          "<?xml version=\"1.0\"?>\n<AUTOMATION>\n <FILEFARM>\n</AUTOMATION>\n",
                          "XmlCtlUnmatchingAntitag", "4", "3"},
                      BadFileCase{"WrongRoot", "<?xml version=\"1.0\"?>\n<TASKPOOL/>\n",
                                  "BadRootNode", nullptr, nullptr}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(AdminFileTest, AFailedSaveReportsThePath) {
    const auto blocked = folder.path() / "no-such-dir" / "a.eax";
    // The folder no-such-dir does not exist, so the save fails and the box names only the file's
    // path.
    EXPECT_FALSE(showFailure(saveAdminFile(content, blocked), ui));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].params, std::vector<std::string>{cp1252FromPath(blocked)});
}

} // namespace
} // namespace ravelin
