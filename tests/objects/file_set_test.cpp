/*
 * Tests the folder walker, the age filter, the shared name-list budget and the path helpers of the
 * files module. Most walker tests build a tree in a TemporaryFolder and turn each callback into a
 * one-line log through walkLog, so the order and kind of every report can be compared as strings.
 * The callback returns false to keep walking; returning true ends the walk with status 1. Tests
 * whose directory order is not fixed sort the log before comparing.
 */
#include "core/calendar_arithmetic.h"
#include "objects/files/file_set.h"
#include "support/temporary_folder.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

namespace fs = std::filesystem;

// "F sub/name" for files, "S sub/name" for pipes and devices, "L sub/name" for links to folders,
// "D sub" for folder reports ("D " for the root), in walk order.
std::vector<std::string> walkLog(const fs::path& root, bool subDirs, FolderReports reports,
                                 int* result = nullptr) {
    std::vector<std::string> seen;
    const int status = walkFolder(root.string(), subDirs, reports, [&](const WalkEntry& entry) {
        // Root folder reports carry neither subPath nor name, so their path stays empty and they
        // log as "D "; a folder with nothing in it gets " empty" appended.
        std::string path = entry.subPath ? entry.subPath->native() : "";
        if (entry.name) {
            path += (path.empty() ? "" : "/") + entry.name->native();
        }
        const char* type = entry.folder                         ? "D "
                           : entry.type == WalkType::Special    ? "S "
                           : entry.type == WalkType::FolderLink ? "L "
                                                                : "F ";
        seen.push_back(type + path + (entry.emptyFolder ? " empty" : ""));
        // Returning false keeps the walk going; true would end it with status 1, as the stop test
        // shows.
        return false;
    });
    if (result) {
        *result = status;
    }
    return seen;
}

// Directory listing order is not fixed, so tests that compare whole logs without folder reports
// sort them first.
std::vector<std::string> sorted(std::vector<std::string> items) {
    std::sort(items.begin(), items.end());
    return items;
}

TEST(WalkFolder, SkipsDebrisNamesButNotOtherDotFiles) {
    TemporaryFolder tmp;
    // "._" and ".DS_Store" are dropped as debris, while ".profile", another dot file, is kept.
    for (const char* name : {"._", ".DS_Store", ".profile", "a.txt"}) {
        tmp.write(name, "x");
    }
    EXPECT_EQ(sorted(walkLog(tmp.path(), true, FolderReports::None)),
              (std::vector<std::string>{"F .profile", "F a.txt"}));
}

TEST(WalkFolder, ReportsFoldersAfterTheirContentAndTheRootLast) {
    TemporaryFolder tmp;
    tmp.write("top/deep/f.txt", "x");
    fs::create_directories(tmp.path() / "empty");
    const auto seen = walkLog(tmp.path(), true, FolderReports::AfterContent);
    const auto at = [&](const std::string& item) {
        return std::find(seen.begin(), seen.end(), item) - seen.begin();
    };
    // One file plus the folders top/deep, top, empty and the root make five reports.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_LT(at("F top/deep/f.txt"), at("D top/deep"));
    EXPECT_LT(at("D top/deep"), at("D top"));
    // This only checks that the empty folder was reported with its " empty" mark: find yields the
    // end, equal to size, when the entry is missing.
    EXPECT_LT(at("D empty empty"), static_cast<long>(seen.size()));
    EXPECT_EQ(seen.back(), "D ");
}

TEST(WalkFolder, ReportsBeforeContentWhenAsked) {
    TemporaryFolder tmp;
    tmp.write("sub/f", "x");
    // With BeforeContent the root comes first and each folder precedes its files.
    EXPECT_EQ(walkLog(tmp.path(), true, FolderReports::BeforeContent),
              (std::vector<std::string>{"D ", "D sub", "F sub/f"}));
}

TEST(WalkFolder, WithoutSubDirsNeitherEntersNorReportsFolders) {
    TemporaryFolder tmp;
    tmp.write("sub/f", "x");
    tmp.write("g", "x");
    // The sub folder is neither entered nor reported, yet the root report still comes last.
    EXPECT_EQ(walkLog(tmp.path(), false, FolderReports::AfterContent),
              (std::vector<std::string>{"F g", "D "}));
}

TEST(WalkFolder, NeverFollowsLinksToFoldersSoLoopsEndAndTellsSpecialFiles) {
    TemporaryFolder tmp;
    tmp.write("a/f", "x");
    // The link inside a points back at a, so following it would loop; it is reported as "L" and
    // not entered. Links to files and dangling links log as files, and the link to a device and
    // the pipe log as special.
    fs::create_directory_symlink(tmp.path() / "a", tmp.path() / "a" / "loop");
    fs::create_symlink(tmp.path() / "a" / "f", tmp.path() / "link-to-file");
    fs::create_symlink("/dev/null", tmp.path() / "link-to-device");
    fs::create_symlink(tmp.path() / "gone", tmp.path() / "dangling");
    ASSERT_EQ(mkfifo((tmp.path() / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(sorted(walkLog(tmp.path(), true, FolderReports::None)),
              (std::vector<std::string>{"F a/f", "F dangling", "F link-to-file", "L a/loop",
                                        "S link-to-device", "S pipe"}));
}

TEST(WalkFolder, MissingRootGivesMinusOneAndStoppingGivesOne) {
    TemporaryFolder tmp;
    int status = 0;
    // A missing root gives -1 and no callback at all.
    EXPECT_TRUE(
        walkLog(tmp.path() / "missing", true, FolderReports::AfterContent, &status).empty());
    EXPECT_EQ(status, -1);
    tmp.write("a", "x");
    tmp.write("b", "x");
    int calls = 0;
    // The callback returns true on its first call, so the walk stops after one of the two files
    // and returns 1.
    EXPECT_EQ(walkFolder(tmp.path().string(), true, FolderReports::None,
                         [&](const WalkEntry&) { return ++calls == 1; }),
              1);
    EXPECT_EQ(calls, 1);
}

TEST(WalkFolder, DeliversNamesWithTheirBytesOnDisk) {
    TemporaryFolder tmp;
    tmp.write("\xE6\x97\xA5/\xFF.txt", "x");
    std::vector<std::string> seen;
    walkFolder(tmp.path().string(), true, FolderReports::None, [&](const WalkEntry& entry) {
        // The native path keeps the names' bytes as they are on disk. The shown path puts question
        // marks in their place, as the expected strings list, and passing false leaves the file
        // name out so that only the folder is shown.
        seen.push_back(nativePath(entry.nativeRoot, entry));
        seen.push_back(shownPath(entry.root, entry));
        seen.push_back(shownPath(entry.root, entry, false));
        return false;
    });
    const std::string root = tmp.path().string();
    EXPECT_EQ(seen, (std::vector<std::string>{root + "/\xE6\x97\xA5/\xFF.txt", root + "/?/?.txt",
                                              root + "/?"}));
}

TEST(WalkFolder, DeliversSizeAndLastWriteTimeInUtc) {
    TemporaryFolder tmp;
    const fs::path file = tmp.write("f", "12345");
    // 2020-02-29 12:34:56 UTC
    const auto stamp = std::chrono::file_clock::from_sys(
        std::chrono::sys_seconds(std::chrono::seconds(1582979696)));
    // The time is set through file_clock so that the walker's UTC conversion can be compared with
    // the same fields given to makeDateTime.
    fs::last_write_time(file, stamp);
    WalkEntry seen;
    walkFolder(tmp.path().string(), true, FolderReports::None, [&](const WalkEntry& entry) {
        // With no folder reports, the only file is the only entry.
        seen = entry;
        return false;
    });
    // "12345" is five bytes.
    EXPECT_EQ(seen.size, 5u);
    EXPECT_EQ(seen.modified, makeDateTime(2020, 2, 29, 12, 34, 56));
}

TEST(AgeFilter, ThresholdIsNowMinusTheAmountAndEqualTimesPassBoth) {
    const DATETIME now = makeDateTime(2024, 3, 1, 10, 0, 0);
    const AgeFilter younger{2, 3, true, false}; // 2 hours
    // The younger filter with amount 2 moves the threshold two hours back, from 10:00 to 08:00.
    const DATETIME threshold = ageThreshold(now, younger);
    EXPECT_EQ(threshold, makeDateTime(2024, 3, 1, 8, 0, 0));
    // A younger filter passes times at or after the threshold, so 07:00 fails and the threshold
    // itself passes; the older filter also passes the threshold but not the later 09:00.
    EXPECT_FALSE(passesAgeFilter(makeDateTime(2024, 3, 1, 7, 0, 0), threshold, younger));
    EXPECT_TRUE(passesAgeFilter(threshold, threshold, younger));
    const AgeFilter older{2, 3, false, true};
    EXPECT_TRUE(passesAgeFilter(threshold, threshold, older));
    EXPECT_FALSE(passesAgeFilter(makeDateTime(2024, 3, 1, 9, 0, 0), threshold, older));
    // With 6 in place of 3, the same amount steps back one month and keeps the time of day.
    EXPECT_EQ(ageThreshold(now, AgeFilter{1, 6, true, false}), makeDateTime(2024, 2, 1, 10, 0, 0));
}

TEST(NameListBudget, SharedBudgetEndsListsWithDotsButLetsShortTextsFollow) {
    NameListBudget budget(20);
    std::string copied;
    std::string failed;
    budget.append(copied, "\r\n", "abcdef");     // 6, 14 left
    budget.append(failed, "\r\n", "0123456789"); // 10, 4 left
    // "long name" with its "\r\n" needs 11 of the 4 left, and "..." with a separator needs 5, so
    // nothing is added to copied.
    budget.append(copied, "\r\n", "long name");  // does not fit: "..." needs 5 < 4? no
    EXPECT_EQ(copied, "abcdef");
    budget.append(failed, "\r\n", "x"); // 3 < 4: fits
    EXPECT_EQ(failed, "0123456789\r\nx");
    // 4 minus the 3 taken by "\r\nx" leaves 1, which is too little for "\r\ny" or for dots, so
    // failed stays unchanged.
    EXPECT_EQ(budget.remaining(), 1u);
    budget.append(failed, "\r\n", "y");
    EXPECT_EQ(failed, "0123456789\r\nx");

    NameListBudget roomForDots(10);
    std::string list;
    // Thirteen characters exceed 10, so the empty list gets "..." without a separator; the later
    // "\r\nz" still fits in what is left.
    roomForDots.append(list, "\r\n", "0123456789abc");
    EXPECT_EQ(list, "...");
    roomForDots.append(list, "\r\n", "z");
    EXPECT_EQ(list, "...\r\nz");
}

TEST(Paths, JoinWithSlashAndSplitAtEitherSeparator) {
    const std::string sub = "a/b";
    const std::string name = "f.txt";
    EXPECT_EQ(joinPath("/src", &sub, &name), "/src/a/b/f.txt");
    // A trailing slash on the base is not doubled and a null sub path is skipped; "/" as the base
    // gives "/f.txt".
    EXPECT_EQ(joinPath("/src/", nullptr, &name), "/src/f.txt");
    EXPECT_EQ(joinPath("/", nullptr, &name), "/f.txt");
    // folderOf splits at a backslash as well as at a slash; fileNameOf returns a name that has no
    // separator whole.
    EXPECT_EQ(folderOf("c:\\x\\y.txt"), "c:\\x");
    EXPECT_EQ(fileNameOf("/x/y.txt"), "y.txt");
    EXPECT_EQ(fileNameOf("y.txt"), "y.txt");
}

} // namespace
} // namespace ravelin
