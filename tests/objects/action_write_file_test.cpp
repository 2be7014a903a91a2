#include "objects/action_run_fixture.h"
#include "objects/files/action_write_file.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace ravelin {
namespace {

using namespace write_file_mode;

class WriteFileTest : public ActionRunTest {
protected:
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
    writer(kAppend, "{Dir}/out.txt", "one").Start(store); // missing file: created
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    writer(kAppend, path, "+two").Start(store);
    EXPECT_EQ(contentOf(path), "one+two");
    EXPECT_EQ(store.numberOf("FileSize"), 7);

    writer(kCreate, path, "new").Start(store);
    EXPECT_EQ(contentOf(path), "new");
    EXPECT_EQ(store.textOf("FileName"), path);
    EXPECT_EQ(store.numberOf("FileSize"), 3);
    EXPECT_TRUE(ui.runInfoLines.empty()); // success is silent
}

TEST_F(WriteFileTest, BinaryVariablesAreWrittenWithAllTheirBytes) {
    const std::string bytes("a\0b", 3);
    store.setBytes("Blob", bytes);
    const std::string path = pathOf("blob.bin");
    writer(kCreate, path, "[{Blob}]\n").Start(store);
    EXPECT_EQ(contentOf(path), "[" + bytes + "]\n");
}

TEST_F(WriteFileTest, FailuresGiveErrorAndWriteNothing) {
    writer(kCreate, "{Empty}", "text").Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kError);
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
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    writer(kCreate, pathOf("full.txt"), "more than four bytes").Start(store);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    ASSERT_EQ(ui.runInfoLines.size(), 1u);
    EXPECT_EQ(ui.runInfoLines[0].level, 3);
}

} // namespace
} // namespace ravelin
