// Every example job under examples/ is checked against its folder: a job that runs to its end
// writes the level-1 lines expected-run.txt lists ("object<TAB>key" per line); a job started by a
// timer fires at the instants expected-schedule.txt lists from 2027-03-05 on. Examples are found
// by scanning, and a folder with neither file fails, so none is skipped silently. Runs work on a
// copy of the parameter file that points into a temporary folder. An example that talks to a
// server brings servers.sh, which starts that server on loopback (on the "Port" its parameter
// file names) below the base folder; it runs for the length of the example's run. A folder's
// prepare.sh, if any, runs first with the base folder. The database examples find their ODBC
// drivers in a driver list of the test's own.

#include "support/cli_process.h"
#include "support/server_process.h"
#include "support/temporary_folder.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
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
        if (entry.is_directory()) {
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

// The environment that points unixODBC at a driver list in folder, never the host's.
std::vector<std::string> odbcEnvironment(const fs::path& folder) {
    std::ofstream(folder / "odbcinst.ini") << "[SQLite3]\nDriver=libsqlite3odbc.so\n";
    std::ofstream(folder / "odbc.ini") << "";
    return {"ODBCSYSINI=" + folder.string(), "ODBCINI=" + (folder / "odbc.ini").string()};
}

fs::path jobOf(const fs::path& folder) {
    return folder / (folder.filename().string() + ".atp");
}

// Starts the example's servers.sh, when it has one, and waits for its port.
std::unique_ptr<ServerProcess> startServers(const fs::path& folder, const fs::path& work,
                                            const std::string& base) {
    if (!fs::exists(folder / "servers.sh")) {
        return nullptr;
    }
    // A server that drops its rights (as root) must still reach the folder.
    fs::permissions(work, fs::perms(0755));
    std::smatch port;
    const std::string parameters = readFile(folder / "parameters.xml");
    EXPECT_TRUE(std::regex_search(parameters, port, std::regex(R"(name="Port">(\d+)<)")));
    ServerCommand command;
    command.argv = {"bash", (folder / "servers.sh").string(), base};
    command.logFile = work / "servers.log";
    auto server = std::make_unique<ServerProcess>(command);
    EXPECT_TRUE(waitForLoopbackPort(std::stoi(port[1].str()), std::chrono::seconds(20)))
        << readFile(work / "servers.log");
    return server;
}

TEST(Examples, EachHasAJobAndAnExpectation) {
    for (const fs::path& folder : exampleFolders()) {
        EXPECT_TRUE(fs::exists(jobOf(folder))) << folder;
        EXPECT_TRUE(fs::exists(folder / "expected-run.txt") ||
                    fs::exists(folder / "expected-schedule.txt"))
            << folder;
    }
}

TEST(Examples, TimersFireAsScheduled) {
    for (const fs::path& folder : exampleFolders()) {
        if (!fs::exists(folder / "expected-schedule.txt")) {
            continue;
        }
        SCOPED_TRACE(folder.filename().string());
        const CliOutcome result = runCliBinary(
            {"schedule", jobOf(folder).string(), "--from", "2027-03-05 00:00:00", "--count", "3"});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, readFile(folder / "expected-schedule.txt"));
    }
}

TEST(Examples, EachRunsHeadlessAsExpected) {
    const auto folders = exampleFolders();
    ASSERT_GE(folders.size(), 3u);
    for (const fs::path& folder : folders) {
        if (!fs::exists(folder / "expected-run.txt")) {
            continue;
        }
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
        const std::unique_ptr<ServerProcess> server = startServers(folder, work.path(), base);
        if (fs::exists(folder / "prepare.sh")) {
            const std::string command =
                "bash '" + (folder / "prepare.sh").string() + "' '" + base + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }

        const fs::path job = folder / (folder.filename().string() + ".atp");
        const CliOutcome result =
            runCliBinary({"run", job.string(), "--params", params.string(), "--until-idle",
                          "--max-seconds", "60", "--json", "--level", "1"},
                         odbcEnvironment(work.path()));
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(objectsAndKeys(result.out), readFile(folder / "expected-run.txt"));
        EXPECT_TRUE(fs::exists(base)) << "the example wrote nothing under its base folder";
    }
}

} // namespace
} // namespace ravelin
