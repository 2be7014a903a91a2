/*
 * Runs the write-file action against real files in the fixture's temporary folder. Each test
 * builds an action through writer, starts it, and checks the written bytes, the return code, the
 * FileName and FileSize results and the run lines. Create replaces a file's content and append
 * adds to it, creating the file when it is missing. Placeholders in the name and text are filled
 * from the store. Failure cases use a file size limit, a tiny tmpfs in a child process, and
 * special files.
 */
#include "objects/action_run_fixture.h"
#include "objects/files/action_write_file.h"
#include "support/small_disk.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace ravelin {
namespace {

using namespace write_file_mode;

class WriteFileTest : public ActionRunTest {
protected:
    // Settings are mode, file name and text, in that order.
    ACTION_WRITE_FILE& writer(int mode, std::string file, std::string text) {
        auto& action = add<ACTION_WRITE_FILE>(KindCode::WriteFile);
        action.setSettings({mode, std::move(file), std::move(text)});
        return action;
    }
    std::string contentOf(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }
};

TEST_F(WriteFileTest, CreateReplacesAndAppendAddsOrCreates) {
    const std::string path = pathOf("out.txt");
    store.setText("Dir", folder.path().string());
    // {Dir} expands to the fixture folder, so this writes the same file as path.
    writer(kAppend, "{Dir}/out.txt", "one").Start(store); // missing file: created
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    writer(kAppend, path, "+two").Start(store);
    EXPECT_EQ(contentOf(path), "one+two");
    // 7 is the byte length of "one+two".
    EXPECT_EQ(store.numberOf("FileSize"), 7);

    writer(kCreate, path, "new").Start(store);
    EXPECT_EQ(contentOf(path), "new");
    EXPECT_EQ(store.textOf("FileName"), path);
    EXPECT_EQ(store.numberOf("FileSize"), 3);
    EXPECT_TRUE(ui.runInfoLines.empty()); // success is silent
}

TEST_F(WriteFileTest, BinaryVariablesAreWrittenWithAllTheirBytes) {
    // The NUL in the middle shows that expansion copies a binary variable by its length, not up to
    // the first zero byte.
    const std::string bytes("a\0b", 3);
    store.setBytes("Blob", bytes);
    const std::string path = pathOf("blob.bin");
    writer(kCreate, path, "[{Blob}]\n").Start(store);
    EXPECT_EQ(contentOf(path), "[" + bytes + "]\n");
}

TEST_F(WriteFileTest, FailuresGiveErrorAndWriteNothing) {
    store.setText("Empty", "");
    // {Empty} expands to an empty name, which is reported as FileNameEmpty.
    writer(kCreate, "{Empty}", "text").Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    // A missing parent folder is reported as FileExistsNot and is not created.
    writer(kCreate, pathOf("missing/out.txt"), "text").Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
    EXPECT_EQ(ui.runInfoKeys(), (std::vector<std::string>{"FileNameEmpty", "FileExistsNot"}));
    EXPECT_EQ(ui.runInfoLines[1].level, 3);
    EXPECT_FALSE(store.textOf("FileName"));
}

TEST_F(WriteFileTest, AWriteCutShortByAFullDiskIsAnError) {
    // A file size limit makes writes fail like a full disk does.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // With SIGXFSZ ignored, a write past the 4-byte limit fails with an error instead of ending
    // the process, so the action sees a cut-short write.
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    writer(kCreate, pathOf("full.txt"), "more than four bytes").Start(store);
    // Limit and handler are restored before the checks so the rest of the process writes without
    // the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    ASSERT_EQ(ui.runInfoLines.size(), 1u);
    EXPECT_EQ(ui.runInfoLines[0].level, 3);
}

// A full tmpfs, mounted by a child process for itself alone.
TEST_F(WriteFileTest, CreateOnAFullDiskKeepsTheOldContentAndLeavesNothingBehind) {
    if (!smallDiskPossible()) {
        GTEST_SKIP() << "mounting a small tmpfs is not permitted here";
    }
    // The threadsafe style runs the test binary afresh in the child, so the death test does not
    // fork a process that has other threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto writeOnFullDisk = [this] {
        const std::filesystem::path disk = folder.path() / "disk";
        std::filesystem::create_directory(disk);
        // Exit code 2 marks a failed mount, 1 a failed check and 0 success; only 0 passes.
        if (!mountSmallDisk(disk, 64 * 1024)) {
            std::exit(2);
        }
        const std::string path = (disk / "report.txt").string();
        std::ofstream(path) << "old content";
        // 256 KiB of text cannot fit on the 64 KiB disk. The action must fail, keep the old
        // content and leave no second entry in the folder.
        writer(kCreate, path, std::string(256 * 1024, 'n')).Start(store);
        const bool ok = store.returnCode() == returncode::kError &&
                        contentOf(path) == "old content" &&
                        std::distance(std::filesystem::directory_iterator(disk),
                                      std::filesystem::directory_iterator()) == 1;
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(writeOnFullDisk(), ::testing::ExitedWithCode(0), "");
}

// Opening a FIFO for writing would block until a reader appears. Every case must instead end at
// once with NotAFile, in both modes, for the FIFO, /dev/null and a folder.
TEST_F(WriteFileTest, PipesAndDevicesAreRefusedWithoutWaiting) {
    const std::string fifo = pathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const int mode : {kAppend, kCreate}) {
        for (const std::string& path : {fifo, std::string("/dev/null"), folder.path().string()}) {
            ui.runInfoLines.clear();
            writer(mode, path, "text").Start(store);
            EXPECT_EQ(store.returnCode(), returncode::kError) << path;
            EXPECT_EQ(ui.runInfoKeys(), std::vector<std::string>{"NotAFile"}) << path;
        }
    }
    // The special files keep their kind, so neither mode replaced them with a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

} // namespace
} // namespace ravelin
