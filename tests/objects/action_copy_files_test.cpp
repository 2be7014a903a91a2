/*
 * Tests the copy-files action end to end against real folders made by the file-action fixture.
 * Most tests build a source tree, run the action to completion through copier() and runToEnd(),
 * and then check three things: the destination tree, the qualified result variables read by
 * result() and text(), and the run-info lines read by linesOf() and levelOf(). Tests that need
 * failing writes or dropped privileges run in a child process, so that resource limits and signal
 * settings do not reach the parent. Two tests call Start() and EndRun() by hand to stop a worker
 * that is waiting between tries.
 */
#include "objects/file_action_fixture.h"
#include "objects/files/action_copy_files.h"
#include "objects/files/file_copy.h"
#include "platform/control_escape.h"
#include "support/unprivileged.h"
#include "xml/xml_document.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace ravelin {
namespace {

namespace fs = std::filesystem;

// Fixture that adds one copy action per call and reads its results under the qualifier that
// copier() gives it.
class CopyFilesTest : public FileActionTest {
protected:
    // A copy of src to dst that takes everything (neither destination test set), no retries.
    ACTION_COPY_FILES& copier(CopyFilesSettings settings = everything()) {
        // Each call adds a new action to the job, so a test may run several copies one after
        // another.
        auto& action = add<ACTION_COPY_FILES>(KindCode::CopyFiles);
        // The qualifier "C" puts every result under "C."-prefixed names, which result() and text()
        // rely on.
        action.SetProperty(OBJECT::kPropQualifier, "C");
        if (settings.folderPairs.empty()) {
            // A pair is a source and a destination separated by a tab; several pairs are separated
            // by newlines.
            settings.folderPairs = pathOf("src") + "\t" + pathOf("dst");
        }
        action.setSettings(std::move(settings));
        // Zero tries with no wait, so a failing file is reported at once and never stalls the
        // test.
        action.setCopyRetry({0, std::chrono::milliseconds(0)});
        return action;
    }

    // Turns off both destination tests and empty-folder creation so that every selected file is
    // copied; all other fields keep their defaults.
    static CopyFilesSettings everything() {
        CopyFilesSettings settings;
        settings.newerThanDest = false;
        settings.destExistsNot = false;
        settings.emptyDirs = false;
        return settings;
    }

    // The names in folder itself, sorted.
    static std::vector<std::string> namesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Reads a numeric result of the action named by copier(), e.g. "TotalFilesCopied" is looked up
    // as "C.TotalFilesCopied".
    int result(std::string_view name) const { return store.numberOf(std::string("C.") += name); }
    std::string text(std::string_view name) const {
        // "<missing>" tells an unset variable apart from one set to the empty string.
        return store.textOf(std::string("C.") += name).value_or("<missing>");
    }
};

TEST_F(CopyFilesTest, CopiesTheTreeKeepingLastWriteTimesAndPermissionBits) {
    const fs::path top = folder.write("src/top.txt", "hello");
    const fs::path deep = folder.write("src/a/b/deep.bin", std::string(3000, 'x'));
    // An owner-only read and execute mode is unusual enough that a matching mode on the copy shows
    // that the bits were carried over.
    fs::permissions(deep, fs::perms::owner_read | fs::perms::owner_exec);
    // Ageing the source by five hours makes equal write times a real check rather than both being
    // "now".
    age(top, std::chrono::hours(5));
    auto& action = copier();
    runToEnd(action);

    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(filesBelow(at("dst")), (std::vector<std::string>{"a/b/deep.bin", "top.txt"}));
    EXPECT_EQ(contentOf(at("dst/top.txt")), "hello");
    EXPECT_EQ(fs::last_write_time(at("dst/top.txt")), fs::last_write_time(top));
    EXPECT_EQ(fs::status(at("dst/a/b/deep.bin")).permissions(), fs::status(deep).permissions());
    EXPECT_EQ(result("TotalFilesCopied"), 2);
    EXPECT_EQ(result("FilesNotCopied"), 0);
    // 5 + 3000 = 3005 bytes, just under 3 KiB, is reported as 2, so kilobytes are rounded down;
    // the megabyte count is 0 for the same reason.
    EXPECT_EQ(result("TotalKbCopied"), 2);
    EXPECT_EQ(result("TotalMbCopied"), 0);
    EXPECT_EQ(text("FileNamesNotCopied"), "");
    const std::string copied = text("FileNamesCopied");
    EXPECT_NE(copied.find(pathOf("src/top.txt")), std::string::npos) << copied;
    // Names in the copied list are separated by CR LF.
    EXPECT_NE(copied.find("\r\n"), std::string::npos) << copied;
    // Both counts are 2 because both files are found and both are selected.
    EXPECT_EQ(linesOf("CollectFilesEnd"), (std::vector<std::vector<std::string>>{{"2", "2"}}));
    EXPECT_EQ(linesOf("StatsCopyFiles"), (std::vector<std::vector<std::string>>{{"2", "2"}}));
    EXPECT_EQ(levelOf("StatsCopyFiles"), 2);
    ASSERT_EQ(linesOf("CopyFileOk").size(), 2u);
    // With two files copied, both numeric fields of the second success line read 2.
    EXPECT_EQ(linesOf("CopyFileOk")[1][1], "2");
    EXPECT_EQ(linesOf("CopyFileOk")[1][2], "2");
    // The run info starts with the worker's begin line and ends with its end line, so nothing is
    // logged outside the worker.
    EXPECT_EQ(ui.runInfoKeys().front(), "ThreadBegin");
    EXPECT_EQ(ui.runInfoKeys().back(), "ThreadEnd");
}

TEST_F(CopyFilesTest, NamesWindows1252CannotSpellAreCopiedUnderTheirOwnBytes) {
    const std::string subfolder = "\xC5\x82\xC3\xB3"
                                  "d\xC5\xBA"; // shown "?\xF3d?"
    // Each name is written with its own bytes as its content, so the loop at the end can check
    // that content and name stayed paired.
    std::vector<std::string> expected;
    for (const ForeignName& name : foreignNames()) {
        folder.write("src/" + name.native, name.native);
        expected.push_back(name.native);
    }
    // A file one level down under the non-ASCII subfolder checks that folder names are also copied
    // by their bytes.
    folder.write("src/" + subfolder + "/" + foreignNames()[0].native, "deep");
    expected.push_back(subfolder + "/" + foreignNames()[0].native);
    std::sort(expected.begin(), expected.end());
    CopyFilesSettings settings = everything();
    // An upper-case pattern must still select the lower-case ".txt" names, so matching ignores
    // case.
    settings.includes = "*.TXT";
    runToEnd(copier(settings));

    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(filesBelow(at("dst")), expected);
    for (const ForeignName& name : foreignNames()) {
        EXPECT_EQ(contentOf(at("dst/" + name.native)), name.native);
    }
    // One file per foreign name plus the one in the subfolder.
    const auto count = static_cast<int>(foreignNames().size() + 1);
    EXPECT_EQ(result("TotalFilesCopied"), count);
    // One line per file: a line break in a name cannot add a line to the list.
    const std::string copied = text("FileNamesCopied");
    std::size_t breaks = 0;
    for (std::size_t at = copied.find("\r\n"); at != std::string::npos;
         at = copied.find("\r\n", at + 2)) {
        ++breaks;
    }
    // The n + 1 entries are joined by n separators with none at the end; e.g. three names plus the
    // deep file give four entries and three breaks.
    EXPECT_EQ(breaks, foreignNames().size()) << copied;
    for (const ForeignName& name : foreignNames()) {
        // The list shows each name in its displayed form with control characters escaped, so a
        // break inside a name is written out as text.
        const std::string listed = escapeControls(pathOf("src") + "/" + name.shown);
        EXPECT_NE(copied.find(listed), std::string::npos) << listed;
    }
    // The subfolder and the file name appear in the list in their displayed form.
    EXPECT_NE(copied.find(pathOf("src") + "/?\xF3"
                                          "d?/??.txt"),
              std::string::npos)
        << copied;
    EXPECT_EQ(linesOf("CopyFileOk").size(), foreignNames().size() + 1);
}

// No qualifier is set on this action, so its results are stored under bare names, as the lookups
// below show.
TEST_F(CopyFilesTest, NoFolderPairsFinishesOkWithZeroCounts) {
    CopyFilesSettings settings = everything();
    auto& action = add<ACTION_COPY_FILES>(KindCode::CopyFiles);
    action.setSettings(settings);
    runToEnd(action);
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(linesOf("CollectFilesEnd"), (std::vector<std::vector<std::string>>{{"0", "0"}}));
    EXPECT_EQ(linesOf("StatsCopyFiles"), (std::vector<std::vector<std::string>>{{"0", "0"}}));
    EXPECT_EQ(store.numberOf("TotalFilesCopied"), 0);
    // The list of copied names is still written, just empty.
    EXPECT_TRUE(store.textOf("FileNamesCopied").has_value());
}

// Each combination of the two destination tests is run over three sources: one with no copy at the
// destination, one whose copy is an hour older, and one whose copy has the same time.
TEST_F(CopyFilesTest, DestinationTestsSelectByExistenceAndAge) {
    struct Case {
        bool newer;
        bool missing;
        std::vector<std::string> copied; // of: absent, older, same
    };
    // With both tests on, a file is copied if either test passes: "absent" through the missing
    // test and "older" through the age test. A copy with the same time never counts as older.
    const Case cases[] = {
        {false, false, {"absent", "older", "same"}},
        {false, true, {"absent"}},
        {true, false, {"older"}},
        {true, true, {"absent", "older"}},
    };
    for (const Case& c : cases) {
        // Starting each case from a fresh src and dst keeps the previous case's copies from
        // changing what is found at the destination.
        fs::remove_all(at("src"));
        fs::remove_all(at("dst"));
        for (const char* name : {"absent", "older", "same"}) {
            folder.write(std::string("src/") + name, "new");
        }
        folder.write("dst/older", "old");
        age(at("dst/older"), std::chrono::hours(1));
        fs::copy_file(at("src/same"), at("dst/same"));
        // Giving the copy the source's exact time makes "same" neither newer nor older.
        fs::last_write_time(at("dst/same"), fs::last_write_time(at("src/same")));
        // Keeps dst/same writable, so that in the case that copies it the overwrite does not
        // depend on the mode copy_file gave it.
        fs::permissions(at("dst/same"), fs::perms::owner_write, fs::perm_options::add);

        CopyFilesSettings settings = everything();
        settings.newerThanDest = c.newer;
        settings.destExistsNot = c.missing;
        // Clears the run info so that linesOf() sees only this case's lines.
        ui.runInfoLines.clear();
        runToEnd(copier(settings));
        std::vector<std::string> copied;
        for (const auto& line : linesOf("CopyFileOk")) {
            // The first field of a success line is the bare file name.
            copied.push_back(line[0]);
        }
        std::sort(copied.begin(), copied.end());
        EXPECT_EQ(copied, c.copied) << "N=" << c.newer << " D=" << c.missing;
    }
}

TEST_F(CopyFilesTest, PatternsMatchFileNamesAndDebrisIsNeverCopied) {
    for (const char* name :
         {"a.b.txt", "A.TXT", "txt", "x.bak.txt", "y.bak", "._", ".DS_Store", ".profile.txt"}) {
        folder.write(std::string("src/") + name, "x");
    }
    CopyFilesSettings settings = everything();
    // The trailing newline leaves an empty pattern line, which must not select everything.
    settings.includes = "*.txt\n";
    settings.excludes = "*.bak";
    runToEnd(copier(settings));
    // "A.TXT" matches regardless of case, "txt" has no dot and does not match, and "x.bak.txt" is
    // copied because "*.bak" must match the whole name.
    EXPECT_EQ(filesBelow(at("dst")),
              (std::vector<std::string>{".profile.txt", "A.TXT", "a.b.txt", "x.bak.txt"}));
    // Of the 8 names, the 2 debris names are not counted, which leaves 6 found; 4 of them match
    // the patterns.
    EXPECT_EQ(linesOf("CollectFilesEnd"), (std::vector<std::vector<std::string>>{{"6", "4"}}));
}

TEST_F(CopyFilesTest, YoungerThanDeltaLeavesOlderFilesBehind) {
    age(folder.write("src/old", "x"), std::chrono::hours(3));
    folder.write("src/new", "x");
    CopyFilesSettings settings = everything();
    // With a two-hour delta, a file aged three hours is left behind and one written just now is
    // copied.
    settings.age = AgeFilter{2, kTuHours, true, false};
    runToEnd(copier(settings));
    EXPECT_EQ(filesBelow(at("dst")), (std::vector<std::string>{"new"}));
}

TEST_F(CopyFilesTest, MissingDestinationChainIsCreatedWithoutUsingUpATry) {
    folder.write("src/f", "x");
    CopyFilesSettings settings = everything();
    // None of dst, dst/a or dst/a/b exists yet, so the whole chain must be made before the file
    // can be written.
    settings.folderPairs = pathOf("src") + "\t" + pathOf("dst/a/b/c");
    auto& action = copier(settings);
    // A used-up try would wait a minute.
    action.setCopyRetry({1, std::chrono::minutes(1)});
    const auto started = std::chrono::steady_clock::now();
    runToEnd(action);
    // Twenty seconds is far below the one-minute wait, so the bound fails only if a retry was
    // spent on making the folders.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(contentOf(at("dst/a/b/c/f")), "x");
    EXPECT_EQ(store.returnCode(), returncode::kOk);
}

TEST_F(CopyFilesTest, OverwritesAReadOnlyDestination) {
    folder.write("src/f", "new");
    folder.write("dst/f", "old");
    // A mode of owner-read only on the old copy must not stop the overwrite.
    fs::permissions(at("dst/f"), fs::perms::owner_read);
    runToEnd(copier());
    EXPECT_EQ(contentOf(at("dst/f")), "new");
    EXPECT_EQ(store.returnCode(), returncode::kOk);
}

TEST_F(CopyFilesTest, TwoPairsWithOneSourceCopyTwiceAndAnnounceEachFolderChange) {
    folder.write("src/f", "x");
    CopyFilesSettings settings = everything();
    // Both pairs name the same source, so the file is copied once into each destination.
    settings.folderPairs =
        pathOf("src") + "\t" + pathOf("one") + "\n" + pathOf("src") + "\t" + pathOf("two");
    runToEnd(copier(settings));
    EXPECT_EQ(contentOf(at("one/f")), "x");
    EXPECT_EQ(contentOf(at("two/f")), "x");
    // One title line per pair, in the order the pairs are given.
    EXPECT_EQ(linesOf("CopyFileTitle"),
              (std::vector<std::vector<std::string>>{{pathOf("src"), pathOf("one")},
                                                     {pathOf("src"), pathOf("two")}}));
}

TEST_F(CopyFilesTest, EmptyDirsRecreatesEmptySourceFolders) {
    fs::create_directories(at("src/empty/inner"));
    folder.write("src/full/f", "x");
    CopyFilesSettings settings = everything();
    settings.emptyDirs = true;
    runToEnd(copier(settings));
    EXPECT_TRUE(fs::is_directory(at("dst/empty/inner")));
    EXPECT_EQ(contentOf(at("dst/full/f")), "x");
    EXPECT_EQ(result("TotalFilesCopied"), 1);

    settings.emptyDirs = false;
    settings.folderPairs = pathOf("src") + "\t" + pathOf("dst2");
    runToEnd(copier(settings));
    EXPECT_FALSE(fs::exists(at("dst2/empty")));
}

TEST_F(CopyFilesTest, AMissingSourceFolderFailsTheCopy) {
    folder.write("other/f", "x");
    CopyFilesSettings settings = everything();
    // The first pair's source does not exist; the second pair must still be copied.
    settings.folderPairs =
        pathOf("src") + "\t" + pathOf("dst") + "\n" + pathOf("other") + "\t" + pathOf("dst2");
    runToEnd(copier(settings));
    EXPECT_EQ(store.returnCode(), returncode::kError);
    // Nothing is created for the failed pair, not even an empty dst folder.
    EXPECT_FALSE(fs::exists(at("dst")));
    EXPECT_EQ(filesBelow(at("dst2")), std::vector<std::string>{"f"});
    ASSERT_EQ(linesOf("CopyFolderUnreadable").size(), 1u);
    EXPECT_EQ(linesOf("CopyFolderUnreadable")[0][0], pathOf("src"));
    // Level 3 is the level the failure tests below expect for error lines.
    EXPECT_EQ(levelOf("CopyFolderUnreadable"), 3);
}

TEST_F(CopyFilesTest, FailuresAreReportedPerFileAndTheRunGoesOn) {
    folder.write("src/good", "x");
    // A link whose target does not exist cannot be read as a file.
    fs::create_symlink(at("src/vanished-target"), at("src/vanished"));
    std::string deep = "src";
    // Adds 61 characters per step, starting from 3: nine steps give a 552-character folder path,
    // long enough that the file under it fails to copy.
    while (deep.size() < 520) {
        deep += "/" + std::string(60, 'd');
    }
    folder.write(deep + "/long", "x");
    runToEnd(copier());

    EXPECT_EQ(store.returnCode(), returncode::kError);
    EXPECT_EQ(result("TotalFilesCopied"), 1);
    // The good file is copied; the dangling link and the deep file are the two failures.
    EXPECT_EQ(result("FilesNotCopied"), 2);
    EXPECT_EQ(contentOf(at("dst/good")), "x");
    const auto errors = linesOf("CopyFileError");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(levelOf("CopyFileError"), 3);
    for (const auto& line : errors) {
        ASSERT_EQ(line.size(), 4u);
        EXPECT_EQ(line[2], "3");
        EXPECT_FALSE(line[3].empty());
    }
    const std::string failed = text("FileNamesNotCopied");
    // Each failed name in the list is followed by two spaces and a bracketed reason.
    EXPECT_NE(failed.find(pathOf("src/vanished") + "  ("), std::string::npos) << failed;
    EXPECT_EQ(filesBelow(at("dst")), (std::vector<std::string>{"good"}));
}

TEST_F(CopyFilesTest, DestinationThatCannotBeCreatedFailsTheFile) {
    folder.write("src/f", "x");
    // A plain file stands where the destination's parent folder should be, so that folder cannot
    // be made.
    folder.write("blocker", "a file where a folder should be");
    CopyFilesSettings settings = everything();
    settings.folderPairs = pathOf("src") + "\t" + pathOf("blocker/dst");
    runToEnd(copier(settings));
    EXPECT_EQ(store.returnCode(), returncode::kError);
    EXPECT_EQ(linesOf("CopyFileError").size(), 1u);
}

// Run as an unprivileged user, for whom the mode bits count.
TEST_F(CopyFilesTest, UnreadableSourceFoldersFailTheCopyAndTheRestIsCopied) {
    // Runs once with a folder inside the tree locked and once with the source folder itself
    // locked.
    for (const bool lockRoot : {false, true}) {
        SCOPED_TRACE(lockRoot ? "the source folder" : "a folder in the tree");
        fs::remove_all(at("dst"));
        fs::remove_all(at("src"));
        ui.runInfoLines.clear();
        folder.write("src/locked/f", "x");
        folder.write("src/open/f", "x");
        // The test's own folder must stay reachable for the unprivileged process.
        fs::permissions(folder.path(), fs::perms::all);
        fs::permissions(at("src"), lockRoot ? fs::perms::none : fs::perms::all);
        fs::permissions(at("src/locked"), fs::perms::none);
        // The checks run inside the lambda, whose 0 or 1 is returned as the outcome, because they
        // must see the results of that same run.
        const int outcome = runUnprivileged([&] {
            runToEnd(copier());
            const std::string unreadable = lockRoot ? pathOf("src") : pathOf("src/locked");
            const bool ok =
                store.returnCode() == returncode::kError &&
                linesOf("CopyFolderUnreadable").size() == 1 &&
                linesOf("CopyFolderUnreadable")[0][0] == unreadable &&
                levelOf("CopyFolderUnreadable") == 3 &&
                (lockRoot ? !fs::exists(at("dst"))
                          : filesBelow(at("dst")) == std::vector<std::string>{"open/f"} &&
                                result("TotalFilesCopied") == 1);
            return ok ? 0 : 1;
        });
        // Restores access so that the next round's remove_all and the fixture's cleanup can enter
        // the folders.
        fs::permissions(at("src"), fs::perms::all);
        fs::permissions(at("src/locked"), fs::perms::all);
        EXPECT_EQ(outcome, 0);
    }
}

// A file-size limit makes writes fail with EFBIG just as a full disk fails them.
TEST_F(CopyFilesTest, FullDiskLeavesNoHalfFileUnderTheFinalName) {
    // The threadsafe style starts the child from a fresh run of the test binary, so the child does
    // not inherit running threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto copyIntoFullDisk = [this] {
        folder.write("src/big", std::string(1 << 20, 'b'));
        folder.write("dst/big", "previous version");
        // Ignoring SIGXFSZ makes writes past the limit fail with an error instead of killing the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        // A 64 KiB limit against a 1 MiB source stops the copy well before its end, while the
        // 16-byte old copy already on disk is untouched.
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        runToEnd(copier());
        const bool ok = store.returnCode() == returncode::kError &&
                        linesOf("CopyFileError").size() == 1 &&
                        contentOf(at("dst/big")) == "previous version" &&
                        filesBelow(at("dst")) == std::vector<std::string>{"big"} &&
                        fs::file_size(at("src/big")) == (1u << 20);
        // Exiting with the result passes it to EXPECT_EXIT, because the child's expectations
        // cannot reach the parent.
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(copyIntoFullDisk(), ::testing::ExitedWithCode(0), "");
}

// A large file tells how far its copy has come, piece by piece up to its whole size.
TEST_F(CopyFilesTest, LargeFileCopyTellsItsBytesInPieces) {
    // Two whole pieces plus 5 bytes, so the last piece is a short one.
    const std::uint64_t size = 2 * kProgressPiece + 5;
    const auto source = folder.write("src/large.bin", "");
    fs::resize_file(source, size); // sparse: no need to write the bytes
    fs::create_directories(at("dst"));
    std::vector<std::uint64_t> told;
    // Arguments are the source path, the destination folder, the target name, zero tries, a wait
    // callback that always returns true, and a progress callback that records each count; 0 means
    // success.
    ASSERT_EQ(copyFileRetry(
                  pathOf("src/large.bin"), pathOf("dst"), "large.bin",
                  {0, std::chrono::milliseconds(0)}, [](std::chrono::milliseconds) { return true; },
                  [&told](std::uint64_t copied) { told.push_back(copied); }),
              0);
    EXPECT_EQ(fs::file_size(at("dst/large.bin")), size);
    // At least one report per piece: two whole pieces and the 5-byte remainder give at least
    // three.
    ASSERT_GE(told.size(), 3u);
    EXPECT_TRUE(std::ranges::is_sorted(told));
    EXPECT_LE(told.front(), kProgressPiece);
    EXPECT_EQ(told.back(), size);
}

// A missing folder is filled under a hidden name beside it, its files straight under their
// names, and renamed into place at the end: a file failing in it must leave nothing there.
TEST_F(CopyFilesTest, AMissingFolderArrivesWithoutTheFileThatFailedInIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto copyIntoFullDisk = [this] {
        folder.write("src/sub/big", std::string(1 << 20, 'b'));
        folder.write("src/sub/small", "s");
        folder.write("src/top", "t");
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        runToEnd(copier());
        // "small" and "top" arrive and "big" is the one failure; the folder listing shows that no
        // hidden folder was left beside dst.
        const bool ok = store.returnCode() == returncode::kError &&
                        linesOf("CopyFileError").size() == 1 && result("TotalFilesCopied") == 2 &&
                        result("FilesNotCopied") == 1 &&
                        filesBelow(at("dst")) == std::vector<std::string>{"sub/small", "top"} &&
                        contentOf(at("dst/sub/small")) == "s" &&
                        namesIn(folder.path()) == std::vector<std::string>{"dst", "src"};
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(copyIntoFullDisk(), ::testing::ExitedWithCode(0), "");
}

TEST_F(CopyFilesTest, AStoppedCopyLeavesNothingHiddenBehind) {
    folder.write("src/good", "x");
    fs::create_directory(at("src2"));
    fs::create_symlink(at("src2/vanished-target"), at("src2/vanished"));
    CopyFilesSettings settings = everything();
    settings.folderPairs =
        pathOf("src") + "\t" + pathOf("dst") + "\n" + pathOf("src2") + "\t" + pathOf("dst");
    auto& action = copier(settings);
    // Five tries a minute apart keep the worker waiting long after the good file has been copied.
    action.setCopyRetry({5, std::chrono::minutes(1)});
    action.Start(store);
    // Polls for the first pair's file for up to ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(at("dst/good")) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The worker now waits to try the vanished file again; what it copied is in place.
    EXPECT_EQ(namesIn(at("dst")), std::vector<std::string>{"good"});
    // Stops the worker while it waits, before any further try.
    action.EndRun();
    // No hidden temporary name is left in the test folder or in dst.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"dst", "src", "src2"}));
    EXPECT_EQ(namesIn(at("dst")), std::vector<std::string>{"good"});
}

// The destination folder is a link to nowhere: no file can arrive, and every line, count and
// list must say so.
TEST_F(CopyFilesTest, ADestinationThatCannotBeMadeFailsEveryFileAndSaysSoEverywhere) {
    folder.write("src/a", "a");
    folder.write("src/sub/b", "b");
    // dst is a link whose target does not exist, so no destination folder can be made through it.
    fs::create_symlink(at("nowhere"), at("dst"));
    runToEnd(copier());
    EXPECT_EQ(store.returnCode(), returncode::kError);
    EXPECT_EQ(result("TotalFilesCopied"), 0);
    EXPECT_EQ(result("FilesNotCopied"), 2);
    EXPECT_EQ(text("FileNamesCopied"), "");
    EXPECT_TRUE(linesOf("CopyFileOk").empty());
    EXPECT_EQ(linesOf("CopyFileError").size(), 2u);
    // The only names left are the dangling link and the source, with no hidden folder beside them.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"dst", "src"}));
}

// A copy killed half way may leave a temporary file under a hidden name where the file system
// has no unnamed files; the next copy into that folder removes it, unless its process still runs.
TEST_F(CopyFilesTest, DebrisOfAKilledCopyIsRemovedByTheNextOne) {
    // A child that exits at once and is then reaped leaves a process id that belongs to no running
    // process.
    const pid_t dead = fork();
    if (dead == 0) {
        _exit(0);
    }
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const std::string deadName = ".~cp-" + std::to_string(dead) + "-7.tmp";
    // The parent of the test process is running, so a name carrying its id must be kept.
    const std::string liveName = ".~cp-" + std::to_string(getppid()) + "-8.tmp";
    folder.write("dst/" + deadName, "partial");
    folder.write("dst/" + liveName, "under way");
    // This name does not have an id and number between the prefix and ".tmp", so it is not treated
    // as debris.
    folder.write("dst/.~cp-notes.tmp", "not ours");
    folder.write("src/f", "x");
    runToEnd(copier());
    // Sorted, the names starting with digits come before "notes", and the names starting with a
    // dot come before "f".
    EXPECT_EQ(namesIn(at("dst")), (std::vector<std::string>{liveName, ".~cp-notes.tmp", "f"}));
}

TEST_F(CopyFilesTest, PipesAndDevicesAreSkippedAndFolderLinksMadeAgainAsLinks) {
    folder.write("src/plain", "p");
    ASSERT_EQ(mkfifo(at("src/pipe").c_str(), 0600), 0);
    // A link to a device is skipped like the pipe rather than read from.
    fs::create_symlink("/dev/zero", at("src/zeros"));
    folder.write("elsewhere/inside", "i");
    // The relative target must be kept exactly as written, not resolved to an absolute path.
    fs::create_symlink("../elsewhere", at("src/linked"));
    runToEnd(copier());
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    // Only "plain" counts as a copied file; the recreated link is reported on its own line and not
    // counted.
    EXPECT_EQ(result("TotalFilesCopied"), 1);
    EXPECT_EQ(namesIn(at("dst")), (std::vector<std::string>{"linked", "plain"}));
    ASSERT_TRUE(fs::is_symlink(at("dst/linked")));
    EXPECT_EQ(fs::read_symlink(at("dst/linked")), "../elsewhere");
    EXPECT_EQ(linesOf("CopyLinkOk"),
              (std::vector<std::vector<std::string>>{{pathOf("dst/linked"), "../elsewhere"}}));
    EXPECT_EQ(levelOf("CopyLinkOk"), 4);
    auto skipped = linesOf("CopySkipNotAFile");
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped,
              (std::vector<std::vector<std::string>>{{pathOf("src/pipe")}, {pathOf("src/zeros")}}));
    EXPECT_EQ(levelOf("CopySkipNotAFile"), 4);
}

TEST_F(CopyFilesTest, EndRunStopsAWorkerWaitingBetweenTries) {
    folder.write("src/f", "x");
    folder.write("blocker", "x");
    CopyFilesSettings settings = everything();
    // Copying into a folder path that is a plain file fails, and five tries a minute apart keep
    // the worker waiting.
    settings.folderPairs = pathOf("src") + "\t" + pathOf("blocker");
    auto& action = copier(settings);
    action.setCopyRetry({5, std::chrono::minutes(1)});
    action.Start(store);
    // Gives the worker time to reach its first failure and begin waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto started = std::chrono::steady_clock::now();
    action.EndRun();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // A run that was stopped does not store its results.
    EXPECT_FALSE(store.textOf("C.TotalFilesCopied").has_value());
}

TEST_F(CopyFilesTest, ProtocolFileTellsTheCopyStoryAndClosesWhenDone) {
    folder.write("src/f", "x");
    // A file name with CR LF and text shaped like a time stamp, to show it cannot start a line of
    // its own in the protocol.
    folder.write("src/g\r\n10:00:00 forged", "x");
    // The override shows the success line as "<name> copied", so the escaped name can be found
    // below.
    catalogue = Catalogue::fromText("[RUNINFO]\nCopyFileOk=%1 copied\n");
    auto& action = copier();
    action.SetProperty(OBJECT::kPropProtocolFile, pathOf("logs/copy.txt"));
    runToEnd(action);
    EXPECT_FALSE(action.protocolFileOpen());
    const std::string protocol = contentOf(at("logs/copy.txt"));
    for (const char* key : {"CollectFilesStart", "CollectFilesEnd", "CopyFileTitle", "f copied"}) {
        EXPECT_NE(protocol.find(key), std::string::npos) << key << "\n" << protocol;
    }
    // The protocol contains at least one empty line, written with CR LF breaks.
    EXPECT_NE(protocol.find("\r\n\r\n"), std::string::npos) << protocol;
    // The break in the name is written as the four characters backslash r backslash n.
    EXPECT_NE(protocol.find("g\\r\\n10:00:00 forged copied"), std::string::npos) << protocol;
    EXPECT_EQ(protocol.find("\n10:00:00 forged"), std::string::npos) << protocol;
    EXPECT_EQ(text("ProtocolFile"), pathOf("logs/copy.txt"));
}

TEST_F(CopyFilesTest, FileFormKeepsSettingsAndListsAndWritesEmptyLists) {
    auto& action = add<ACTION_COPY_FILES>(KindCode::CopyFiles);
    // A fresh action's job text shows which elements and defaults are written even when the lists
    // are empty.
    const std::string empty = jobText(job, false);
    for (const char* element : {"<DIRECTORIES", "<INCLUDES", "<EXCLUDES", "<EmptyDirs>1<",
                                "<DeltaUnit>Days<", "<NewerThanDest>1<"}) {
        EXPECT_NE(empty.find(element), std::string::npos) << element;
    }
    CopyFilesSettings settings;
    // Non-default values in every field, so a round trip cannot pass by accident on defaults.
    settings.age = AgeFilter{3, kTuWeeks, false, true};
    settings.subDirs = false;
    settings.destExistsNot = true;
    settings.emptyDirs = false;
    settings.folderPairs = "/a\t/b\n/c\t/d";
    settings.includes = "*.txt\n*.log";
    settings.excludes = "x*";
    action.setSettings(settings);
    TASKPOOL copy{standardKinds()};
    // Pasting the job text into an empty pool must rebuild an action with equal settings.
    ASSERT_TRUE(pasteJobText(copy, jobText(job, false)).ok());
    ASSERT_EQ(copy.objects().size(), 1u);
    EXPECT_EQ(dynamic_cast<const ACTION_COPY_FILES&>(*copy.objects()[0]).settings(), settings);
    // An unknown unit name yields 0 and sets the delta unit to 0.
    EXPECT_EQ(action.SetPropertyByName("DeltaUnit", "nonsense"), 0);
    EXPECT_EQ(action.settings().age.deltaUnit, 0);
}

TEST_F(CopyFilesTest, InformationRowsNameFolderPairsPatternsAndOptions) {
    catalogue = Catalogue::fromText(
        "[INFO]\nCopyFilePair=%1 -> %2\nIncludeAll=all\nIncludeNone=none\nSubDirInclude=with "
        "subfolders\n[INFOPROMPT]\nCopyFolder=Folder\nCopyInclude=Take\nCopyExclude=Leave\n"
        "CopyOptions=Options\n");
    CopyFilesSettings settings;
    // Trailing newlines in both lists must not yield an empty folder row or an empty pattern.
    settings.folderPairs = "/a\t/b\n/c\t/d\n";
    settings.includes = "*.txt\n*.log\n";
    auto& action = add<ACTION_COPY_FILES>(KindCode::CopyFiles);
    action.setSettings(settings);
    std::vector<InfoRow> rows = action.FillInfoList(catalogue);
    ASSERT_GE(rows.size(), 5u);
    // Keeps only the last five rows, which belong to the folders, patterns and options.
    rows.erase(rows.begin(), rows.end() - 5);
    EXPECT_EQ(rows, (std::vector<InfoRow>{{"Folder", "/a -> /b"},
                                          {"Folder", "/c -> /d"},
                                          {"Take", "*.txt, *.log"},
                                          {"Leave", "none"},
                                          {"Options", "with subfolders"}}));
    // 41 characters is "ProtocolFile,string", a tab and "TotalFilesCopied,long", so the result
    // variables start with these two entries in this order.
    EXPECT_EQ(action.ResultVariables().substr(0, 41), "ProtocolFile,string\tTotalFilesCopied,long");
}

} // namespace
} // namespace ravelin
