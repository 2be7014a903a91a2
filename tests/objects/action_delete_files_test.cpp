/*
 * Tests the delete-files action on real folders made by the file-action fixture. Each test builds
 * a small tree, runs a deleter() through runToEnd(), and then checks which files and folders
 * remain, the result numbers in the store, and the run-info lines. The remaining tests cover the
 * empty-folder flags, patterns, file age, protected files, links, a missing folder, and the
 * action's saved form and information rows.
 */
#include "objects/file_action_fixture.h"
#include "objects/files/action_delete_files.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;

// Fixture that adds one delete action per call and gives it the "tree" folder when none is set.
class DeleteFilesTest : public FileActionTest {
protected:
    ACTION_DELETE_FILES& deleter(DeleteFilesSettings settings) {
        auto& action = add<ACTION_DELETE_FILES>(KindCode::DeleteFiles);
        if (settings.folders.empty()) {
            settings.folders = pathOf("tree");
        }
        action.setSettings(std::move(settings));
        return action;
    }

    // Three files of 5, 2048 and 1 bytes, for 2054 bytes in all, spread over two levels of
    // subfolders.
    void makeTree() {
        folder.write("tree/a.txt", "12345");
        folder.write("tree/sub/b.txt", std::string(2048, 'b'));
        folder.write("tree/sub/deeper/c.log", "c");
    }
};

TEST_F(DeleteFilesTest, EmptiesAndRemovesTheTreeNestedFoldersFirst) {
    makeTree();
    // Default settings empty the tree and then remove its folders, the deepest first.
    runToEnd(deleter({}));
    EXPECT_FALSE(fs::exists(at("tree")));
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(store.numberOf("TotalFilesDeleted"), 3);
    EXPECT_EQ(store.numberOf("FilesNotDeleted"), 0);
    // 2054 bytes is just over 2 KiB, so the count reads 2.
    EXPECT_EQ(store.numberOf("TotalKbDeleted"), 2);
    EXPECT_EQ(linesOf("StatsDeleteFiles"), (std::vector<std::vector<std::string>>{{"3", "3"}}));
    EXPECT_EQ(linesOf("FileDeleted").size(), 3u);
}

TEST_F(DeleteFilesTest, EmptyFolderFlagsChooseWhichFoldersGo) {
    struct Case {
        bool dirs;
        bool subDirs;
        bool treeStays;
        bool subStays;
    };
    // deleteEmptyDirs alone keeps both tree and sub; deleteEmptySubDirs alone removes sub but
    // keeps the top folder; with neither set, every folder stays.
    for (const Case& c : {Case{true, false, true, true}, Case{false, true, true, false},
                          Case{false, false, true, true}}) {
        makeTree();
        DeleteFilesSettings settings;
        settings.deleteEmptyDirs = c.dirs;
        settings.deleteEmptySubDirs = c.subDirs;
        runToEnd(deleter(settings));
        EXPECT_EQ(fs::exists(at("tree")), c.treeStays) << c.dirs << c.subDirs;
        EXPECT_EQ(fs::exists(at("tree/sub")), c.subStays) << c.dirs << c.subDirs;
        EXPECT_TRUE(filesBelow(at("tree")).empty());
        // Removes what remains so that the next case starts from a freshly built tree.
        fs::remove_all(at("tree"));
    }
}

TEST_F(DeleteFilesTest, AnyExclusionPatternKeepsEveryFolder) {
    makeTree();
    fs::create_directories(at("tree/empty"));
    DeleteFilesSettings settings;
    // A pattern that matches no file still switches off the removal of every folder.
    settings.excludes = "*.nothing";
    runToEnd(deleter(settings));
    EXPECT_TRUE(fs::is_directory(at("tree/empty")));
    EXPECT_TRUE(fs::is_directory(at("tree/sub/deeper")));
    EXPECT_TRUE(filesBelow(at("tree")).empty());
}

TEST_F(DeleteFilesTest, InclusionPatternsLeaveOtherFilesAndTheirFolders) {
    makeTree();
    DeleteFilesSettings settings;
    settings.includes = "*.txt";
    runToEnd(deleter(settings));
    EXPECT_EQ(filesBelow(at("tree")), (std::vector<std::string>{"sub/deeper/c.log"}));
}

TEST_F(DeleteFilesTest, NamesWindows1252CannotSpellMatchAndGoByTheirBytes) {
    for (const ForeignName& name : foreignNames()) {
        folder.write("tree/" + name.native, "x");
    }
    folder.write("tree/keep.log", "x");
    DeleteFilesSettings settings;
    // An upper-case pattern selects the foreign ".txt" names regardless of case, and their lines
    // show the displayed form of each name.
    settings.includes = "*.TXT";
    runToEnd(deleter(settings));
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(filesBelow(at("tree")), (std::vector<std::string>{"keep.log"}));
    std::vector<std::string> shown;
    for (const auto& line : linesOf("FileDeleted")) {
        shown.push_back(line[0]);
    }
    std::vector<std::string> expected;
    for (const ForeignName& name : foreignNames()) {
        expected.push_back(pathOf("tree") + "/" + name.shown);
    }
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
}

TEST_F(DeleteFilesTest, WithoutSubDirsOnlyTheTopFilesGo) {
    makeTree();
    DeleteFilesSettings settings;
    settings.subDirs = false;
    runToEnd(deleter(settings));
    EXPECT_EQ(filesBelow(at("tree")), (std::vector<std::string>{"sub/b.txt", "sub/deeper/c.log"}));
    EXPECT_EQ(store.numberOf("TotalFilesDeleted"), 1);
}

TEST_F(DeleteFilesTest, YoungerThanDeltaKeepsOldFilesAndOldFolders) {
    makeTree();
    // 48 hours is past the one-day delta, so a.txt stays while the newer files and the emptied
    // "sub" go.
    age(at("tree/a.txt"), std::chrono::hours(48));
    DeleteFilesSettings settings;
    settings.age = AgeFilter{1, kTuDays, true, false};
    runToEnd(deleter(settings));
    EXPECT_EQ(filesBelow(at("tree")), (std::vector<std::string>{"a.txt"}));
    EXPECT_FALSE(fs::exists(at("tree/sub")));

    // A folder whose own time is before the threshold stays even when emptied.
    folder.write("old/f", "x");
    // Ages the folder itself, not its file.
    age(at("old"), std::chrono::hours(48));
    settings.folders = pathOf("old");
    runToEnd(deleter(settings));
    EXPECT_TRUE(fs::is_directory(at("old")));
    EXPECT_TRUE(filesBelow(at("old")).empty());
}

TEST_F(DeleteFilesTest, ProtectedFilesAreReportedAndKept) {
    makeTree();
    // The file's owner-read-only mode alone must keep it, even though its folder stays writable.
    fs::permissions(at("tree/a.txt"), fs::perms::owner_read);
    runToEnd(deleter({}));
    EXPECT_EQ(filesBelow(at("tree")), (std::vector<std::string>{"a.txt"}));
    EXPECT_EQ(store.returnCode(), returncode::kError);
    EXPECT_EQ(store.numberOf("FilesNotDeleted"), 1);
    EXPECT_EQ(store.numberOf("TotalFilesDeleted"), 2);
    ASSERT_EQ(linesOf("DeleteFileFailed").size(), 1u);
    EXPECT_EQ(linesOf("DeleteFileFailed")[0][0], pathOf("tree/a.txt"));
    EXPECT_EQ(levelOf("DeleteFileFailed"), 3);
}

TEST_F(DeleteFilesTest, LinksAreRemovedWithoutTouchingWhatTheyPointTo) {
    folder.write("keep/inside", "x");
    folder.write("tree/f", "x");
    fs::create_directory_symlink(at("keep"), at("tree/link-to-folder"));
    // A link back to the tree makes a loop that must not be followed.
    fs::create_directory_symlink(at("tree"), at("tree/loop"));
    runToEnd(deleter({}));
    EXPECT_EQ(contentOf(at("keep/inside")), "x");
    // Only "f" counts as a deleted file, so neither link was followed into its target.
    EXPECT_EQ(store.numberOf("TotalFilesDeleted"), 1);
}

TEST_F(DeleteFilesTest, MissingFolderYieldsNothingAndOk) {
    runToEnd(deleter({}));
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(linesOf("StatsDeleteFiles"), (std::vector<std::vector<std::string>>{{"0", "0"}}));
}

TEST_F(DeleteFilesTest, FileFormAndInformationRows) {
    DeleteFilesSettings settings;
    settings.folders = "/a\n/b";
    settings.includes = "*.tmp";
    settings.deleteEmptyDirs = false;
    // Non-default values in several fields, so the round trip below checks more than defaults.
    settings.age = AgeFilter{4, kTuMonths, false, true};
    auto& action = deleter(settings);
    const std::string text = jobText(job, false);
    EXPECT_NE(text.find("<DeleteEmptyDirs>0</DeleteEmptyDirs>"), std::string::npos) << text;
    EXPECT_NE(text.find("<EXCLUDES"), std::string::npos) << text;
    TASKPOOL copy{standardKinds()};
    ASSERT_TRUE(pasteJobText(copy, text).ok());
    EXPECT_EQ(dynamic_cast<const ACTION_DELETE_FILES&>(*copy.objects()[0]).settings(), settings);

    const Catalogue texts = Catalogue::fromText(
        "[INFO]\nDelEmptySubDirs=sub only\n[INFOPROMPT]\nDeleteEmptyDirs=Empty\n");
    const std::vector<InfoRow> rows = action.FillInfoList(texts);
    ASSERT_GE(rows.size(), 6u);
    // The last row names the empty-folder option, and shows "sub only" while only subfolders are
    // removed.
    EXPECT_EQ(rows.back(), (InfoRow{"Empty", "sub only"}));
    settings.deleteEmptySubDirs = false;
    action.setSettings(settings);
    // With both empty-folder flags off, that row is left out altogether.
    EXPECT_EQ(action.FillInfoList(texts).size(), rows.size() - 1);
}

} // namespace
} // namespace ravelin
