// Every example job under examples/ runs headless to the end and writes the level-1 lines its
// folder's expected-run.txt lists ("object<TAB>key" per line). Examples are found by scanning,
// so none is skipped silently. Each runs on a copy whose parameter file points into a temporary
// folder.

#include "cli_process.h"
#include "temporary_folder.h"

#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> exampleFolders() {
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(fs::path(RAVELIN_SOURCE_DIR) / "examples")) {
        if (entry.is_directory() && fs::exists(entry.path() / "expected-run.txt")) {
            folders.push_back(entry.path());
        }
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

// "object<TAB>key" of each JSON line.
std::string objectsAndKeys(const std::string& jsonLines) {
    static const std::regex field(R"re("object":"((?:[^"\\]|\\.)*)","key":"([^"]*)")re");
    std::string result;
    std::istringstream lines(jsonLines);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, field)) {
            result += match[1].str() + '\t' + match[2].str() + '\n';
        }
    }
    return result;
}

TEST(Examples, EachRunsHeadlessAsExpected) {
    const auto folders = exampleFolders();
    ASSERT_GE(folders.size(), 3u);
    for (const fs::path& folder : folders) {
        SCOPED_TRACE(folder.filename().string());
        const TemporaryFolder work;
        const fs::path params = work.path() / "params";
        fs::create_directories(params);
        const std::string base = (work.path() / "data").string();
        const std::string original = readFile(folder / "parameters.xml");
        const std::string rewritten = std::regex_replace(
            original, std::regex(R"(name="Base">[^<]*<)"), "name=\"Base\">" + base + "<");
        ASSERT_NE(rewritten, original);
        std::ofstream(params / "parameters.xml", std::ios::binary) << rewritten;

        const fs::path job = folder / (folder.filename().string() + ".atp");
        const CliOutcome result =
            runCliBinary({"run", job.string(), "--params", params.string(), "--until-idle",
                          "--max-seconds", "60", "--json", "--level", "1"});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(objectsAndKeys(result.out), readFile(folder / "expected-run.txt"));
        EXPECT_TRUE(fs::exists(base)) << "the example wrote nothing under its base folder";
    }
}

} // namespace
} // namespace ravelin
