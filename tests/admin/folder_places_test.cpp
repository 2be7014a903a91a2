/*
 * Tests how the admin model finds its folders and jobs. folderDirectory turns a folder entry's
 * path and type into a directory, using the administration file's folder, the data folder and a
 * language number. dataDirectory picks the data folder from a stored setting, then XDG data home,
 * then home. scanJobFolder lists the job files in one folder. installDemoJobs copies demo jobs
 * into a target folder.
 */
#include "admin/model/admin_file.h"
#include "admin/model/folder_places.h"
#include "platform/cp1252.h"
#include "platform/settings_store.h"
#include "support/temporary_folder.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// One row of the table below: the entry's path and type, and the directory folderDirectory must
// return for them.
struct DirectoryCase {
    const char* path;
    const char* type;
    const char* expected;
};

class FolderDirectoryTest : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(FolderDirectoryTest, ResolvesByTypeAndPathForm) {
    // Administration folder, data folder and language. The demo row shows language 49 written as
    // "Language-049", padded to three digits.
    const FolderPlaces places{"/home/u/admin", "/data", 49};
    const DirectoryCase& c = GetParam();
    EXPECT_EQ(folderDirectory(FolderEntry{c.path, c.type}, places), c.expected);
}

// Any type other than the demo and MyJobs types takes the path relative to the administration
// folder, with backslashes turned into slashes. Absolute, UNC and drive-letter paths come back
// unchanged. The demo and MyJobs types ignore the path and build their directory under the data
// folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderDirectoryTest,
    ::testing::Values(DirectoryCase{"jobs", "explicit", "/home/u/admin/jobs"},
                      DirectoryCase{"jobs", "", "/home/u/admin/jobs"},
                      DirectoryCase{"jobs", "something", "/home/u/admin/jobs"},
                      DirectoryCase{"", "explicit", "/home/u/admin"},
                      DirectoryCase{"sub\\jobs", "explicit", "/home/u/admin/sub/jobs"},
                      DirectoryCase{"/srv/jobs", "explicit", "/srv/jobs"},
                      DirectoryCase{"\\\\server\\jobs", "explicit", "\\\\server\\jobs"},
                      DirectoryCase{"C:\\Jobs", "explicit", "C:\\Jobs"},
                      DirectoryCase{"ignored", "DEMO", "/data/Demo/Language-049"},
                      DirectoryCase{"ignored", "MyJobs", "/data/My Jobs"}));

// With no administration folder, a relative path is returned untouched. "demo" in lower case still
// picks the demo folder, and language 44 gives "Language-044".
TEST(FolderDirectory, AnUnsavedAdministrationTakesPathsAsTheyAre) {
    EXPECT_EQ(folderDirectory(FolderEntry{"jobs", "explicit"}, FolderPlaces{"", "/d", 44}), "jobs");
    EXPECT_EQ(folderDirectory(FolderEntry{"", "demo"}, FolderPlaces{"", "/d", 44}),
              "/d/Demo/Language-044");
}

// The settings live in two files inside the temporary folder, so writes made by a test stay there.
class DataDirectoryTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    SettingsStore settings{folder.path() / "user", folder.path() / "machine", "Software\\T"};
};

// A relative XDG value is ignored just like an empty one. Once Install/AppDataPath is written, it
// wins over both environment values.
TEST_F(DataDirectoryTest, SettingWinsThenXdgDataHomeThenHome) {
    EXPECT_EQ(dataDirectory(settings, "/xdg", "/home/u"), "/xdg/ravelin");
    EXPECT_EQ(dataDirectory(settings, "", "/home/u"), "/home/u/.local/share/ravelin");
    EXPECT_EQ(dataDirectory(settings, "relative", "/home/u"), "/home/u/.local/share/ravelin");
    ASSERT_TRUE(settings.writeString("Install", "AppDataPath", "/opt/data"));
    EXPECT_EQ(dataDirectory(settings, "/xdg", "/home/u"), "/opt/data");
}

// Bytes that are not valid UTF-8 pass through both environment paths unchanged.
TEST_F(DataDirectoryTest, EnvironmentPathsKeepTheirBytes) {
    EXPECT_EQ(dataDirectory(settings, "/d\xC5\x82", ""), "/d\xC5\x82/ravelin");
    EXPECT_EQ(dataDirectory(settings, "", "/home/\xFF"), "/home/\xFF/.local/share/ravelin");
}

class ScanTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    std::string directory = cp1252FromPath(folder.path());
};

// Upper-case ".ATP", a subfolder, a file that is not XML and a file with another root are all left
// out. The result is ordered by name, so "a" comes first although "b" was written first. demo
// follows the Demo attribute.
TEST_F(ScanTest, ListsOnlyJobFilesWhoseRootIsTaskpool) {
    folder.write("b.atp", "<?xml version=\"1.0\"?><TASKPOOL/>");
    folder.write("a.atp", "<?xml version=\"1.0\"?><TASKPOOL Demo=\"1\"/>");
    folder.write("broken.atp", "this is no XML");
    folder.write("admin.atp", "<?xml version=\"1.0\"?><AUTOMATION/>");
    folder.write("other.xml", "<?xml version=\"1.0\"?><TASKPOOL/>");
    folder.write("upper.ATP", "<?xml version=\"1.0\"?><TASKPOOL/>");
    folder.write("sub/c.atp", "<?xml version=\"1.0\"?><TASKPOOL/>");

    const auto jobs = scanJobFolder(directory);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].name, "a");
    EXPECT_TRUE(jobs[0].demo);
    EXPECT_EQ(jobs[1].name, "b");
    EXPECT_FALSE(jobs[1].demo);
}

// The displayed name replaces characters the code page cannot hold with '?'. fileName keeps the
// raw bytes, so the job can still be opened.
TEST_F(ScanTest, JobsNamedOutsideTheCodePageAreListedWithTheirFileNames) {
    folder.write("\xE6\x97\xA5\xE6\x9C\xAC.atp", "<?xml version=\"1.0\"?><TASKPOOL/>");
    folder.write("\xFF.atp", "<?xml version=\"1.0\"?><TASKPOOL/>");
    const auto jobs = scanJobFolder(folder.path());
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].name, "??");
    EXPECT_EQ(jobs[0].fileName, "\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(jobs[1].name, "?");
    EXPECT_EQ(jobs[1].fileName, "\xFF");
}

// A missing folder and an empty path both give an empty list rather than a failure.
TEST_F(ScanTest, AVanishedOrUnnamedFolderHoldsNoJobs) {
    EXPECT_TRUE(scanJobFolder(directory + "/gone").empty());
    EXPECT_TRUE(scanJobFolder("").empty());
}

// Only job files and parameters.xml are copied, and the missing target folders are created.
TEST_F(ScanTest, DemoJobsAreInstalledOnlyIntoAnEmptyFolder) {
    folder.write("source/one.atp", "<?xml version=\"1.0\"?><TASKPOOL Demo=\"1\"/>");
    folder.write("source/parameters.xml", "<?xml version=\"1.0\"?><PARAMETERS/>");
    folder.write("source/notes.txt", "not a job");
    const std::string target = directory + "/data/Demo/Language-049";

    ASSERT_TRUE(installDemoJobs(directory + "/source", target));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "data/Demo/Language-049/one.atp"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "data/Demo/Language-049/parameters.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "data/Demo/Language-049/notes.txt"));

    // parameters.xml is still there, so the target is not empty: the second install reports
    // success but copies nothing.
    std::filesystem::remove(folder.path() / "data/Demo/Language-049/one.atp");
    ASSERT_TRUE(installDemoJobs(directory + "/source", target));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "data/Demo/Language-049/one.atp"));
}

} // namespace
} // namespace ravelin
