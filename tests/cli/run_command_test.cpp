// End-to-end runs of `ravelin-cli run` on tiny jobs, plus its line formats.

#include "cli/run_output.h"
#include "support/cli_process.h"
#include "support/temporary_folder.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

#include <gtest/gtest.h>

extern char** environ;

namespace ravelin {
namespace {

using Lines = std::vector<std::string>;

std::string objectXml(std::string_view tag, std::string_view name, std::string_view plugs,
                      std::string_view extra = "") {
    return "  <" + std::string(tag) + " Name=\"" + std::string(name) + "\" " + std::string(extra) +
           "><PLUGS>" + std::string(plugs) + "</PLUGS></" + std::string(tag) + ">\n";
}

std::string linkXml(std::string_view from, std::string_view to, std::string_view extra = "") {
    return "  <LINK FromObject=\"" + std::string(from) + "\" FromPlug=\"1\" ToObject=\"" +
           std::string(to) + "\" ToPlug=\"1\" " + std::string(extra) + "/>\n";
}

std::string jobXml(std::string_view objects, std::string_view links) {
    return "<?xml version=\"1.0\"?>\n<TASKPOOL>\n <OBJECTS>\n" + std::string(objects) +
           " </OBJECTS>\n <LINKS>\n" + std::string(links) + " </LINKS>\n</TASKPOOL>\n";
}

const char kOut[] = "<PLUG Id=\"1\" Type=\"out\"/>";
const char kIn[] = "<PLUG Id=\"1\" Type=\"in\" Dir=\"180\"/>";

// Start fires once and leads to two stop objects, the second behind an inactive link; Ende
// carries a name outside ASCII.
std::string twoStopsJob() {
    return jobXml(objectXml("IMMEDIATE", "Start", kOut) + objectXml("STOP", "Ende \xE4", kIn) +
                      objectXml("STOP", "Aus", kIn),
                  linkXml("Start", "Ende \xE4") + linkXml("Start", "Aus", "Active=\"0\""));
}

// The catalogue's texts change with its language; the key says the same.
std::string withoutMessage(std::string line) {
    const std::size_t begin = line.find(",\"message\":\"");
    const std::size_t end = line.find("\",\"variables\"", begin);
    if (begin != std::string::npos && end != std::string::npos) {
        line.erase(begin, end + 1 - begin);
    }
    return line;
}

// Each output line without its time column (the first field).
Lines withoutTime(const std::string& out, char separator) {
    Lines lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(withoutMessage(line.substr(line.find(separator) + 1)));
    }
    return lines;
}

TEST(CliRun, JsonLinesUntilIdle) {
    const TemporaryFolder folder;
    const auto job = folder.write("job.atp", twoStopsJob());
    const CliOutcome result = runCliBinary(
        {"run", job.string(), "--json", "--level", "4", "--until-idle", "--max-seconds", "20"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // The time is the first field: "{"time":"HH:MM:SS",...
    EXPECT_EQ(withoutTime(result.out, ','),
              (Lines{"\"level\":1,\"object\":\"Start\",\"key\":\"ImmediateFired\",\"params\":[],"
                     "\"variables\":\"\"}",
                     "\"level\":4,\"object\":\"Ende \xC3\xA4\",\"key\":\"ExecBegin\",\"params\":[],"
                     "\"variables\":\"\"}",
                     "\"level\":1,\"object\":\"Ende \xC3\xA4\",\"key\":\"Stop\",\"params\":[],"
                     "\"variables\":\"\"}"}))
        << result.out;
}

TEST(CliRun, TabColumnsAtTheDefaultLevel) {
    const TemporaryFolder folder;
    const auto job = folder.write("job.atp", twoStopsJob());
    const CliOutcome result = runCliBinary({"run", job.string(), "--until-idle"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const Lines lines = withoutTime(result.out, '\t');
    ASSERT_EQ(lines.size(), 2u) << result.out;
    EXPECT_TRUE(lines[0].starts_with("Start\t")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("Ende \xC3\xA4\t")) << lines[1];
    EXPECT_EQ(result.out.substr(2, 1), ":");
    EXPECT_EQ(result.out.substr(8, 1), "\t");
}

TEST(CliRun, BadArgumentsAndUnloadableJobs) {
    const TemporaryFolder folder;
    const auto job = folder.write("job.atp", twoStopsJob());
    const auto admin = folder.write("admin.eax", "<?xml version=\"1.0\"?><AUTOMATION/>");
    EXPECT_EQ(runCliBinary({"run", job.string(), "--level", "5"}).exitStatus, 2);
    for (const char* seconds : {"0", "-1", "nan", "inf", "1e999", "2s"}) {
        EXPECT_EQ(runCliBinary({"run", job.string(), "--max-seconds", seconds}).exitStatus, 2)
            << seconds;
    }
    EXPECT_EQ(runCliBinary({"run"}).exitStatus, 2);
    const CliOutcome missing = runCliBinary({"run", (folder.path() / "none.atp").string()});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_TRUE(missing.out.empty());
    const CliOutcome wrongRoot = runCliBinary({"run", admin.string(), "--until-idle"});
    EXPECT_EQ(wrongRoot.exitStatus, 1);
    EXPECT_NE(wrongRoot.err.find("TASKPOOL"), std::string::npos) << wrongRoot.err;
}

TEST(CliRun, MaxSecondsEndsARunThatCouldGoOn) {
    const TemporaryFolder folder;
    // A timer may always fire again, so only the time limit ends this run.
    const auto job = folder.write("job.atp", jobXml(objectXml("TIMER", "Uhr", kOut), ""));
    const auto begin = std::chrono::steady_clock::now();
    const CliOutcome result =
        runCliBinary({"run", job.string(), "--until-idle", "--max-seconds", "0.3"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(300));
}

// A job that needs neither the bus, the service manager, the journal nor a database runs
// without loading libsystemd (and the six libraries it brings) or the ODBC driver manager,
// which would cost every start.
TEST(CliRun, APlainRunLoadsNeitherSystemdNorOdbc) {
    const TemporaryFolder folder;
    const auto job = folder.write("job.atp", jobXml(objectXml("IMMEDIATE", "Start", kOut), ""));
    const CliOutcome result =
        runCliBinary({"run", job.string(), "--until-idle", "--max-seconds", "20"},
                     {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + (folder.path() / "loader").string()});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::string loaded;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        if (entry.path().filename().string().starts_with("loader")) {
            std::ifstream in(entry.path());
            loaded.append(std::istreambuf_iterator<char>(in), {});
        }
    }
    EXPECT_NE(loaded.find("libc.so.6"), std::string::npos) << "no loader output";
    EXPECT_EQ(loaded.find("libsystemd"), std::string::npos);
    EXPECT_EQ(loaded.find("libodbc"), std::string::npos);
}

struct Signalled {
    bool exited = false; // by itself, rather than killed by the signal
    int status = -1;
    std::string out;
};

// Runs the job at level 4 with JSON lines, sends signal once the output holds marker, and waits
// for the end.
Signalled signalledRun(const std::filesystem::path& job, std::string_view marker, int signal) {
    const std::filesystem::path outPath = job.parent_path() / "out";
    const std::string binary = std::string(RAVELIN_BIN_DIR) + "/ravelin-cli";
    std::vector<std::string> args{binary, "run", job.string(), "--json", "--level", "4"};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT, 0600);
    pid_t pid = 0;
    Signalled result;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        return result;
    }
    posix_spawn_file_actions_destroy(&actions);
    for (int wait = 0; wait < 1000 && result.out.find(marker) == std::string::npos; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(outPath);
        result.out.assign(std::istreambuf_iterator<char>(in), {});
    }
    ::kill(pid, signal);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.exited = true;
        result.status = WEXITSTATUS(status);
    }
    std::ifstream in(outPath);
    result.out.assign(std::istreambuf_iterator<char>(in), {});
    return result;
}

// Ctrl+C and a request to terminate end the run with every object's EndRun, and the exit status
// tells which.
TEST(CliRun, InterruptOrTerminateEndsTheRun) {
    const std::pair<int, int> cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& [signal, status] : cases) {
        const TemporaryFolder folder;
        // Without --until-idle the run waits for the signal after its Stop line.
        const Signalled run =
            signalledRun(folder.write("job.atp", twoStopsJob()), "\"key\":\"Stop\"", signal);
        ASSERT_TRUE(run.exited) << signal;
        EXPECT_EQ(run.status, status);
        EXPECT_NE(run.out.find("\"key\":\"Stop\""), std::string::npos) << run.out;
    }
}

// Whatever was copied when the run was ended stays, complete; nothing half-written or hidden.
TEST(CliRun, ACopyEndedByTerminateLeavesNothingHiddenBehind) {
    const TemporaryFolder folder;
    for (int n = 0; n < 200; ++n) {
        folder.write("src/f" + std::to_string(n), std::string(256 * 1024, 'x'));
    }
    const std::string pair = "<DIRECTORIES><DIR Source=\"" + (folder.path() / "src").string() +
                             "\" Dest=\"" + (folder.path() / "dst").string() + "\"/></DIRECTORIES>";
    const std::string copy = "  <COPY-FILES Name=\"Copy\"><PLUGS>" + std::string(kIn) +
                             "</PLUGS><DestExistsNot>1</DestExistsNot>" + pair + "</COPY-FILES>\n";
    const auto job = folder.write(
        "job.atp", jobXml(objectXml("IMMEDIATE", "Start", kOut) + copy, linkXml("Start", "Copy")));
    const Signalled run = signalledRun(job, "CopyFileOk", SIGTERM);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 143);
    std::size_t copied = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.starts_with(".")) << entry.path();
        if (entry.path().parent_path().filename() == "dst") {
            EXPECT_EQ(entry.file_size(), 256u * 1024) << entry.path();
            ++copied;
        }
    }
    EXPECT_GE(copied, 1u);
}

// Replacing files goes through hidden temporary names; a run that ends at its time limit in the
// middle leaves none of them, and every file holds either its old content or the whole new one.
TEST(CliRun, ACopyEndedByTheTimeLimitLeavesNoTemporaryName) {
    const TemporaryFolder folder;
    const std::string fresh(128 * 1024, 'n');
    for (int n = 0; n < 1000; ++n) {
        folder.write("src/f" + std::to_string(n), fresh);
        folder.write("dst/f" + std::to_string(n), "old");
    }
    const std::string pair = "<DIRECTORIES><DIR Source=\"" + (folder.path() / "src").string() +
                             "\" Dest=\"" + (folder.path() / "dst").string() + "\"/></DIRECTORIES>";
    const std::string copy = "  <COPY-FILES Name=\"Copy\"><PLUGS>" + std::string(kIn) +
                             "</PLUGS><NewerThanDest>0</NewerThanDest>" + pair + "</COPY-FILES>\n";
    const auto job = folder.write(
        "job.atp", jobXml(objectXml("IMMEDIATE", "Start", kOut) + copy, linkXml("Start", "Copy")));
    const CliOutcome result =
        runCliBinary({"run", job.string(), "--until-idle", "--max-seconds", "0.2"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    std::size_t replaced = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "dst")) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
        const auto size = entry.file_size();
        EXPECT_TRUE(size == 3 || size == fresh.size()) << entry.path() << " " << size;
        replaced += size == fresh.size() ? 1 : 0;
    }
    if (replaced == 1000) {
        std::cerr << "note: the copy ended before the time limit\n";
    }
}

// Like the desktop, a run takes the parameters of the job's own folder, unless --params names
// another one.
TEST(CliRun, ParametersComeFromTheJobsFolder) {
    const TemporaryFolder folder;
    const auto written = folder.path() / "written.txt";
    folder.write("parameters.xml", "<?xml version=\"1.0\"?>\n<PARAMETERS><PARAMETER name=\"Out\">" +
                                       written.string() + "</PARAMETER></PARAMETERS>\n");
    const std::string writeFile = "  <WRITE-FILE Name=\"Write\" Mode=\"create\"><PLUGS>" +
                                  std::string(kIn) +
                                  "</PLUGS><File>{Par.Out}</File><Text>x</Text></WRITE-FILE>\n";
    const auto job =
        folder.write("job.atp", jobXml(objectXml("IMMEDIATE", "Start", kOut) + writeFile,
                                       linkXml("Start", "Write")));
    const CliOutcome result = runCliBinary({"run", job.string(), "--until-idle"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(written)) << result.out;
}

// At a break point the conversation goes to standard error, so that standard output stays a
// stream of JSON lines; aborting there is not a successful run.
TEST(CliRun, AbortAtABreakPointOnATerminal) {
    const TemporaryFolder folder;
    const auto job =
        folder.write("job.atp", jobXml(objectXml("IMMEDIATE", "Start", kOut) +
                                           objectXml("STOP", "Halt", kIn, "BreakPoint=\"1\""),
                                       linkXml("Start", "Halt")));
    const CliOutcome result = runCliOnTerminal(
        {"run", job.string(), "--json", "--level", "4", "--max-seconds", "60"}, "a\n");
    EXPECT_EQ(result.exitStatus, 3) << result.err;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.starts_with("{\"time\":") && line.ends_with("}")) << line;
    }
    EXPECT_NE(result.out.find("\"object\":\"Halt\",\"key\":\"ExecBegin\""), std::string::npos)
        << result.out;
    EXPECT_NE(result.err.find("Halt"), std::string::npos) << result.err;
}

// A timer whose date frame lies in the past can never fire again: the run is idle at once.
TEST(CliRun, UntilIdleEndsWhenNoTimerCanFireAgain) {
    const TemporaryFolder folder;
    const std::string timer = "  <TIMER Name=\"Past\"><PLUGS>" + std::string(kOut) +
                              "</PLUGS><FrameMode>3</FrameMode><DateFrom>2001-01-01</DateFrom>"
                              "<DateTo>2001-12-31</DateTo></TIMER>\n";
    const auto job = folder.write("job.atp", jobXml(timer, ""));
    const auto begin = std::chrono::steady_clock::now();
    const CliOutcome result =
        runCliBinary({"run", job.string(), "--until-idle", "--max-seconds", "120"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(60));
}

TEST(RunOutput, JsonStringsAreEscapedAndConverted) {
    EXPECT_EQ(jsonString("a\"b\\c\td\ne\x01\xE4"), "\"a\\\"b\\\\c\\td\\ne\\u0001\xC3\xA4\"");
    const RunInfoLine line{2, "01:02:03", "Obj", "Key", {"p1", "p\"2"}, "M", "A=1"};
    EXPECT_EQ(jsonRunInfo(line), "{\"time\":\"01:02:03\",\"level\":2,\"object\":\"Obj\","
                                 "\"key\":\"Key\",\"params\":[\"p1\",\"p\\\"2\"],\"message\":\"M\","
                                 "\"variables\":\"A=1\"}");
    const RunInfoLine tabs{1, "01:02:03", "O\tb", "K", {}, "two\r\nlines", "V"};
    EXPECT_EQ(tabSeparatedRunInfo(tabs), "01:02:03\tO b\ttwo  lines\tV");
    const RunInfoLine special{1, "01:02:03", "\xC4rger", "K", {}, "\x1b[2J", "V=\x7F"};
    EXPECT_EQ(tabSeparatedRunInfo(special), "01:02:03\t\xC3\x84rger\t\\u001b[2J\tV=\\u007f");

    // Long columns are checked eight bytes at a time: a byte to escape or convert is found
    // wherever it stands, and the edges of the printable range stay as they are.
    const std::string plain(19, 'a');
    const std::vector<std::pair<char, std::string>> bytes = {
        {'\x1F', "\\u001f"}, {'\x7F', "\\u007f"}, {'\x80', "\xE2\x82\xAC"}, {' ', " "}, {'~', "~"}};
    for (const std::size_t at : {0, 7, 9, 15, 18}) {
        for (const auto& [byte, shown] : bytes) {
            std::string message = plain;
            message[at] = byte;
            const RunInfoLine column{1, "01:02:03", "O", "K", {}, message, ""};
            EXPECT_EQ(tabSeparatedRunInfo(column),
                      "01:02:03\tO\t" + plain.substr(0, at) + shown + plain.substr(at + 1) + "\t")
                << "byte " << int(static_cast<unsigned char>(byte)) << " at " << at;
        }
    }
}

} // namespace
} // namespace ravelin
