/*
 * Tests for the rename action and for renamedName. Each line of the pairs text holds an old
 * pattern and a new pattern separated by a tab. The first pair whose old pattern matches the whole
 * name, ignoring case, builds the new name. The action walks the given folders, by default
 * including subfolders. It renames in place, counts the renamed and the failed files, and logs
 * each rename and failure. It ends with an error if any file failed. Names that Windows-1252
 * cannot spell are matched and renamed by their bytes.
 */
#include "objects/file_action_fixture.h"
#include "objects/files/action_rename_files.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;

TEST(RenamedName, PairsChooseTheNewNameFromTheWildPart) {
    struct Case {
        const char* name;
        const char* pairs;
        const char* renamed; // null: not selected
    };
    // Traced: "a.log" matches both lines and takes the first, giving "a.old". "report.txt2" misses
    // because the whole name must match. In "z?.*" the ? is copied literally. In the "?m" case,
    // the ? takes the two bytes before "m". A line without a tab yields no selection even though a
    // later line would match. A pair with an empty old pattern is passed over. With "*.txt" to
    // "y*", the star receives "a".
    const Case cases[] = {
        {"report.txt", "*.txt\t*.bak", "report.bak"},
        {"a.log", "*.log\t*.old\n*.*\tx*", "a.old"},
        {"b.txt", "*.log\t*.old\n*.*\tx*", "xb.txt"},
        {"README", "*.log\t*.old\n*.*\tx*", nullptr},
        {"data1.csv", "data*.*\tarch*.*", "arch1.csv"},
        {"REPORT.TXT", "report.txt\tsummary.txt", "summary.txt"},
        {"report.txt2", "report.txt\tsummary.txt", nullptr},
        {"abc.txt", "a?c.*\tz?.*", "z?.txt"},
        {"log", "log*\t*.old", nullptr}, // no leniency for a final star
        {"a.txt", "no tab here\n*.txt\tx", nullptr},
        {"a.txt", "\tx\n*.txt\ty*", "ya"},
        // Names on disk keep their bytes; the new pattern's own characters become UTF-8.
        {"\xD0\x9E\xD1\x82.txt", "*.txt\tcopy of *.txt", "copy of \xD0\x9E\xD1\x82.txt"},
        {"za\xC5\xBC\xC3\xB3.txt", "za*\tZA*-\xE4", "ZA\xC5\xBC\xC3\xB3.txt-\xC3\xA4"},
        {"\xCE\xA9mega.txt", "?m*.txt\tx*.bak", "xega.bak"},
        {"\xFF\xFE.txt", "*.txt\t*.bak", "\xFF\xFE.bak"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> renamed = renamedName(DiskName(c.name), c.pairs);
        if (c.renamed == nullptr) {
            EXPECT_FALSE(renamed.has_value()) << c.name << " / " << c.pairs;
        } else {
            EXPECT_EQ(renamed.value_or("<none>"), c.renamed) << c.name << " / " << c.pairs;
        }
    }
}

class RenameFilesTest : public FileActionTest {
protected:
    // Adds an action over the test folder's "tree" with the given pairs; the other settings keep
    // their defaults.
    ACTION_RENAME_FILES& renamer(std::string pairs) {
        auto& action = add<ACTION_RENAME_FILES>(KindCode::RenameFiles);
        RenameFilesSettings settings;
        settings.folders = pathOf("tree");
        settings.pairs = std::move(pairs);
        action.setSettings(std::move(settings));
        return action;
    }
};

TEST_F(RenameFilesTest, RenamesInPlaceAcrossSubfoldersAndNeverTwice) {
    folder.write("tree/a.log", "a");
    folder.write("tree/sub/b.log", "b");
    folder.write("tree/README", "r");
    // The new names match "*.log" again, but each file is renamed only once, in the top folder and
    // in sub alike.
    runToEnd(renamer("*.log\t*.log.log"));
    EXPECT_EQ(filesBelow(at("tree")),
              (std::vector<std::string>{"README", "a.log.log", "sub/b.log.log"}));
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(store.numberOf("FilesRenamed"), 2);
    EXPECT_EQ(linesOf("StatsRenameFiles"), (std::vector<std::vector<std::string>>{{"2", "2"}}));
    EXPECT_EQ(linesOf("FileRenamed").size(), 2u);
}

TEST_F(RenameFilesTest, ExistingTargetFailsThatFileOnly) {
    folder.write("tree/a.txt", "new a");
    folder.write("tree/a.bak", "old a");
    folder.write("tree/b.txt", "b");
    // Because a.bak exists, a.txt is not renamed and both files keep their content. b.txt is still
    // renamed, and the run ends with an error.
    runToEnd(renamer("*.txt\t*.bak"));
    EXPECT_EQ(store.returnCode(), returncode::kError);
    EXPECT_EQ(store.numberOf("FilesRenamed"), 1);
    EXPECT_EQ(store.numberOf("FilesNotRenamed"), 1);
    EXPECT_EQ(contentOf(at("tree/a.bak")), "old a");
    EXPECT_EQ(contentOf(at("tree/a.txt")), "new a");
    EXPECT_EQ(contentOf(at("tree/b.bak")), "b");
    ASSERT_EQ(linesOf("RenameFileFailed").size(), 1u);
    // The failure line's second parameter is the existing target path; the line is at level 3.
    EXPECT_EQ(linesOf("RenameFileFailed")[0][1], pathOf("tree/a.bak"));
    EXPECT_EQ(levelOf("RenameFileFailed"), 3);
}

TEST_F(RenameFilesTest, ARenameToTheSameNameIsDoneWithNothingToDo) {
    // Matching ignores case, so the pair selects b.txt too and names it as it already is.
    folder.write("tree/A.TXT", "a");
    folder.write("tree/b.txt", "b");
    // A.TXT becomes A.txt. b.txt is named as it already is and still counts as renamed, with no
    // failure.
    runToEnd(renamer("*.TXT\t*.txt"));
    EXPECT_EQ(filesBelow(at("tree")), (std::vector<std::string>{"A.txt", "b.txt"}));
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(store.numberOf("FilesRenamed"), 2);
    EXPECT_EQ(store.numberOf("FilesNotRenamed"), 0);
    EXPECT_TRUE(linesOf("RenameFileFailed").empty());
}

TEST_F(RenameFilesTest, AgeFilterAndSubDirsLimitTheSelection) {
    folder.write("tree/new.txt", "x");
    age(folder.write("tree/old.txt", "x"), std::chrono::hours(30));
    folder.write("tree/sub/deep.txt", "x");
    auto& action = renamer("*.txt\t*.done");
    RenameFilesSettings settings = action.settings();
    // Only new.txt is renamed. old.txt, aged 30 hours, falls outside the one-day filter, and
    // sub/deep.txt is skipped because subfolders are off.
    settings.age = AgeFilter{1, kTuDays, true, false};
    settings.subDirs = false;
    action.setSettings(settings);
    runToEnd(action);
    EXPECT_EQ(filesBelow(at("tree")),
              (std::vector<std::string>{"new.done", "old.txt", "sub/deep.txt"}));
}

TEST_F(RenameFilesTest, NamesWindows1252CannotSpellAreRenamedByTheirBytes) {
    std::vector<std::string> expected;
    for (const ForeignName& name : foreignNames()) {
        folder.write("tree/" + name.native, "x");
        // The expected name replaces the last four bytes, ".txt", with ".bak".
        expected.push_back(name.native.substr(0, name.native.size() - 4) + ".bak");
    }
    std::sort(expected.begin(), expected.end());
    runToEnd(renamer("*.txt\t*.bak"));
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(filesBelow(at("tree")), expected);
    const auto renamed = linesOf("FileRenamed");
    ASSERT_EQ(renamed.size(), foreignNames().size());
    for (const ForeignName& name : foreignNames()) {
        // The rename lines show paths in their displayed form, not as native bytes; each old and
        // new pair must appear once.
        const std::string shownOld = pathOf("tree") + "/" + name.shown;
        const std::string shownNew = shownOld.substr(0, shownOld.size() - 4) + ".bak";
        EXPECT_NE(
            std::find(renamed.begin(), renamed.end(), std::vector<std::string>{shownOld, shownNew}),
            renamed.end())
            << shownOld;
    }
}

// A name of 255 bytes cannot grow: that rename fails and says so, the others are done.
TEST_F(RenameFilesTest, ANewNamePastTheLongestNameFailsThatFileOnly) {
    const std::string longest = foreignNames().back().native;
    ASSERT_EQ(longest.size(), 255u);
    folder.write("tree/" + longest, "x");
    folder.write("tree/short.txt", "x");
    // Turning ".txt" into ".text" adds one byte, which takes the 255-byte name to 256.
    runToEnd(renamer("*.txt\t*.text"));
    EXPECT_EQ(store.returnCode(), returncode::kError);
    EXPECT_EQ(filesBelow(at("tree")), (std::vector<std::string>{"short.text", longest}));
    EXPECT_EQ(store.numberOf("FilesNotRenamed"), 1);
    ASSERT_EQ(linesOf("RenameFileFailed").size(), 1u);
    // The failure line's first parameter is the old path in displayed form.
    EXPECT_EQ(linesOf("RenameFileFailed")[0][0],
              pathOf("tree") + "/" + foreignNames().back().shown);
}

TEST_F(RenameFilesTest, FileFormKeepsPairsAndFolders) {
    auto& action = renamer("*.log\t*.old\ndata*.*\tarch*.*");
    RenameFilesSettings settings = action.settings();
    // Folders holds several paths, one per line.
    settings.folders += "\n/other";
    settings.subDirs = false;
    action.setSettings(settings);
    const std::string text = jobText(job, false);
    EXPECT_NE(text.find("Old=\"*.log\""), std::string::npos) << text;
    TASKPOOL copy{standardKinds()};
    ASSERT_TRUE(pasteJobText(copy, text).ok());
    // The pasted copy's settings, including both pairs and folders, must equal what was set.
    EXPECT_EQ(dynamic_cast<const ACTION_RENAME_FILES&>(*copy.objects()[0]).settings(), settings);
}

} // namespace
} // namespace ravelin
