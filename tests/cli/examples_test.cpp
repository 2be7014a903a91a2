// Every shipped job is checked against its example folder: a job that runs to its end writes the
// level-1 lines expected-run.txt lists ("object<TAB>key" per line); a job started by a timer
// fires at the instants expected-schedule.txt lists from 2027-03-05 on. An example folder with
// neither file fails. The desktop's sample jobs are their examples, marked as samples and, per
// language, named; they run against their example's expectations. Runs work on a copy of the
// parameter file beside the job that points into a temporary folder. An example that talks to a
// server brings servers.sh, which starts that server on loopback (on the "Port" its parameter
// file names) below the base folder; it runs for the length of the example's run. A folder's
// prepare.sh, if any, runs first with the base folder. The database examples find their ODBC
// drivers in a driver list of the test's own.

#include "cli/shipped_jobs.h"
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

// A job with its attribute values and element texts emptied: what no translation may change.
std::string structureOf(const std::string& job) {
    return std::regex_replace(std::regex_replace(job, std::regex(R"("[^"]*")"), "\"\""),
                              std::regex(">[^<]*<"), "><");
}

TEST(Examples, EachDemoJobIsItsExampleMarkedAsASample) {
    const auto jobs = demoJobs();
    ASSERT_EQ(jobs.size(), 8u); // four samples in German and in English
    static const std::regex root(R"re(<TASKPOOL Demo="(\d)" Name="([^"]*)")re");
    for (const fs::path& job : jobs) {
        SCOPED_TRACE(job.string());
        const std::string sample = readFile(job);
        const std::string example =
            readFile(jobOf(fs::path(RAVELIN_SOURCE_DIR) / "examples" / job.stem()));
        std::smatch sampleRoot;
        ASSERT_TRUE(std::regex_search(sample, sampleRoot, root));
        EXPECT_EQ(sampleRoot[1], "1");
        if (job.parent_path().filename() == "Language-044") {
            EXPECT_EQ(structureOf(sample), structureOf(example));
        } else {
            EXPECT_EQ(std::regex_replace(sample, root, ""), std::regex_replace(example, root, ""));
        }
    }
}

// Each language's samples speak only that language: no German word in the English ones, and the
// German ones are not left with the English texts.
TEST(Examples, EachDemoJobSpeaksItsLanguage) {
    static const std::regex germanWords(
        "[\xC4\xD6\xDC\xE4\xF6\xFC\xDF]|ae|oe|Sicher|Datei|Fehler|Zeile|Eingabe|Ausgabe|"
        "Erfolg|anlegen|protokoll|Ordner|Beispiel|Uhr|Werktag|quelle|sitzung",
        std::regex::icase);
    static const std::regex englishWords("Backup|files |Create|Log |Sample|Cologne|failed|Read ");
    for (const fs::path& job : demoJobs()) {
        SCOPED_TRACE(job.string());
        const bool english = job.parent_path().filename() == "Language-044";
        // Only the texts people read: names, captions, texts and file names.
        static const std::regex text(
            R"re((?:Name|Object|Qualifier|Source|Dest)="([^"]*)"|>([^<]*)<)re");
        const std::string sample = readFile(job);
        for (auto it = std::sregex_iterator(sample.begin(), sample.end(), text);
             it != std::sregex_iterator(); ++it) {
            const std::string value = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
            EXPECT_FALSE(std::regex_search(value, english ? germanWords : englishWords)) << value;
        }
    }
}

TEST(Examples, TimersFireAsScheduled) {
    for (const ShippedJob& shipped : shippedJobs()) {
        if (!fs::exists(shipped.example / "expected-schedule.txt")) {
            continue;
        }
        SCOPED_TRACE(shipped.job.string());
        const CliOutcome result = runCliBinary(
            {"schedule", shipped.job.string(), "--from", "2027-03-05 00:00:00", "--count", "3"});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, readFile(shipped.example / "expected-schedule.txt"));
    }
}

TEST(Examples, EachRunsHeadlessAsExpected) {
    const auto jobs = shippedJobs();
    ASSERT_GE(jobs.size(), 3u);
    for (const auto& [job, folder] : jobs) {
        if (!fs::exists(folder / "expected-run.txt")) {
            continue;
        }
        SCOPED_TRACE(job.string());
        const TemporaryFolder work;
        const fs::path params = work.path() / "params";
        fs::create_directories(params);
        const std::string base = (work.path() / "data").string();
        const std::string original = readFile(job.parent_path() / "parameters.xml");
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
