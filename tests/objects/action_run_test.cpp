/*
 * Tests for the run-program action on Linux. The action starts an application, looked up on PATH
 * when given without a folder, with parameters split like a shell command line, a working folder
 * and a priority. It either waits for the exit code or continues at once. Helpers read fields of
 * /proc/PID/stat, check whether a process still exists, and run code on a thread without
 * CAP_SYS_NICE. Bad settings give one level-3 line, an error and ExitCode -1, and start nothing. A
 * program in continue mode gets its own session, and ending the run stops a wait without killing
 * the program.
 */
#include "objects/file_action_fixture.h"
#include "objects/system/action_run.h"

#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>

namespace ravelin {
namespace {

using namespace run_mode;
using namespace run_priority;
namespace fs = std::filesystem;

// The fields of /proc/PID/stat after the program's name: [0] state, [3] session, [16] nice,
// [38] scheduling policy.
std::vector<std::string> statFields(const std::string& stat) {
    // The program name in parentheses may itself hold spaces or ')', so the fields are read from
    // two characters after the last ')'. Index 0 is then the state.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) {
        fields.push_back(field);
    }
    return fields;
}

bool processExists(pid_t pid) {
    // A process keeps its /proc entry until it is reaped, zombies included, so a missing entry
    // means it was reaped.
    return fs::exists("/proc/" + std::to_string(pid));
}

// Runs fn on a thread of its own that lacks the right to raise priorities; the threads it starts
// inherit that.
void withoutNiceRight(const std::function<void()>& fn) {
    // Capabilities belong to a thread on Linux, so dropping one here leaves the test's main thread
    // as it was. The join makes fn run to completion before the call returns.
    std::thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        ASSERT_EQ(::syscall(SYS_capget, &header, data), 0);
        // Clearing the bit in both the effective and the permitted set keeps it from being raised
        // again. CAP_SYS_NICE is below 32, so it lies in the first of the two data words used by
        // version 3.
        data[0].effective &= ~(1u << CAP_SYS_NICE);
        data[0].permitted &= ~(1u << CAP_SYS_NICE);
        ASSERT_EQ(::syscall(SYS_capset, &header, data), 0);
        fn();
    }).join();
}

class RunProgramTest : public FileActionTest {
protected:
    ACTION_RUN& program(RunSettings settings) {
        auto& action = add<ACTION_RUN>(KindCode::Run);
        action.setSettings(std::move(settings));
        return action;
    }
    // A shell running script in wait mode, in the test's folder.
    ACTION_RUN& script(const std::string& text, int priority = kStandard) {
        // The script is wrapped in single quotes so that it reaches the shell as one argument;
        // text must not contain a single quote.
        return program({"/bin/sh", kWait, "-c '" + text + "'", priority, folder.path().string()});
    }
    // Waits until the program the script started wrote its pid into "pid".
    pid_t startedPid() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The loop waits for the newline because the file may exist but still be half written.
        // After ten seconds stoi runs anyway and throws if the file is still empty.
        while (contentOf(at("pid")).find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return static_cast<pid_t>(std::stoi(contentOf(at("pid"))));
    }
    // Ends the program and waits until it is reaped: no zombie stays behind.
    static void endAndExpectReaped(pid_t pid) {
        ::kill(pid, SIGKILL);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (processExists(pid) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(processExists(pid)) << "not reaped";
    }
};

TEST_F(RunProgramTest, WaitModeKeepsTheExitCodeOrTheSignal) {
    struct Case {
        RunSettings settings;
        int exitCode;
    };
    // Traced: exit 300 wraps to 300 % 256 = 44. A shell that kills itself with SIGTERM gives 128 +
    // 15 = 143. Continue mode stores 0 without waiting for the exit.
    const Case cases[] = {
        {{"true", kWait}, 0}, // looked up on PATH
        {{"/bin/sh", kWait, "-c 'exit 3'"}, 3},
        {{"/bin/sh", kWait, "-c 'exit 300'"}, 300 % 256},
        {{"/bin/sh", kWait, "-c 'kill -TERM $$'"}, 128 + SIGTERM},
        {{"/bin/sh", kContinue, "-c 'exit 3'"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.parameters);
        // With ClearVars set to "1", the run must clear this variable, which was set before it.
        store.setInteger("Previous.Value", 1);
        ACTION_RUN& action = program(c.settings);
        action.SetProperty(OBJECT::kPropClearVars, "1");
        runToEnd(action);
        EXPECT_EQ(store.returnCode(), returncode::kOk);
        EXPECT_EQ(store.numberOf("ExitCode"), c.exitCode);
        EXPECT_FALSE(store.numberOf("Previous.Value")); // ClearVars
    }
    // Nothing but the worker's own lines: a non-zero exit code is no error.
    for (const RunInfoLine& line : ui.runInfoLines) {
        // A non-zero exit code is no error, so every run line stays at level 4.
        EXPECT_EQ(line.level, 4) << line.key;
    }
}

TEST_F(RunProgramTest, BadSettingsGiveALineAndErrorAndStartNothing) {
    const std::string marker = at("started").string();
    fs::create_directory(at("folder"));
    // plain.txt is a script that would create the marker, but it has no execute bit; the final
    // check proves that no case started anything.
    std::ofstream(at("plain.txt")) << "#!/bin/sh\ntouch " << marker << '\n';
    struct Case {
        RunSettings settings;
        std::string key;
    };
    const Case cases[] = {
        {{"  "}, "RunNoApplication"},
        {{at("missing").string()}, "FileExistsNot"},
        {{"no-such-program-anywhere"}, "FileExistsNot"},
        {{at("plain.txt").string()}, "FileShare"}, // not executable
        {{at("folder").string()}, "FileShare"},
        {{"touch", kWait, marker + " 'oops"}, "RunUnbalancedQuote"},
        {{"touch", kWait, marker, kStandard, at("nowhere").string()}, "RunWorkPathMissing"},
        {{"touch", kWait, marker, kStandard, at("plain.txt").string()}, "RunWorkPathMissing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " " + c.settings.application);
        ui.runInfoLines.clear();
        runToEnd(program(c.settings));
        EXPECT_EQ(store.returnCode(), returncode::kError);
        EXPECT_EQ(store.numberOf("ExitCode"), -1);
        ASSERT_EQ(linesOf(c.key).size(), 1u);
        // Each case produces exactly one level-3 line.
        EXPECT_EQ(std::count_if(ui.runInfoLines.begin(), ui.runInfoLines.end(),
                                [](const RunInfoLine& line) { return line.level == 3; }),
                  1);
    }
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(RunProgramTest, ArgumentsWorkingFolderAndInputAreTheProgramsOwn) {
    // A descriptor of the runner without close-on-exec must not reach the program.
    constexpr int kStray = 57;
    const int opened = ::open("/dev/null", O_RDONLY);
    // F_DUPFD returns the lowest free descriptor at or above 57; the assert checks that it is
    // exactly 57. The descriptor has no close-on-exec flag.
    const int stray = ::fcntl(opened, F_DUPFD, kStray);
    ::close(opened);
    ASSERT_EQ(stray, kStray);
    runToEnd(program({"/bin/sh", kWait,
                      R"(-c 'printf "%s|" "$@" > args; ls /proc/$$/fd > fds; )"
                      R"(readlink /proc/$$/fd/0 > input' sh "a b" c\ d "" '$HOME' *)",
                      kStandard, folder.path().string()}));
    ::close(stray);
    EXPECT_EQ(store.numberOf("ExitCode"), 0);
    EXPECT_EQ(contentOf(at("args")), "a b|c d||$HOME|*|");
    EXPECT_EQ(contentOf(at("fds")).find("57\n"), std::string::npos) << contentOf(at("fds"));
    // The descriptor list starts with 0 and 1, and standard input is /dev/null.
    EXPECT_EQ(contentOf(at("fds")).find("0\n1\n"), 0u);
    EXPECT_EQ(contentOf(at("input")), "/dev/null\n");
}

TEST_F(RunProgramTest, PrioritiesReachTheProgramAsFarAsTheSystemAllows) {
    // These are the Linux numbers for SCHED_IDLE and SCHED_RR. statFields index 16 is the nice
    // value and index 38 is the scheduling policy.
    constexpr int kIdlePolicy = 5;
    constexpr int kRoundRobinPolicy = 2;
    struct Case {
        int priority;
        std::string policy;
        std::string nice;
    };
    const std::string inheritedNice = std::to_string(::getpriority(PRIO_PROCESS, 0));
    // Idle gives the idle policy with nice 19. Standard keeps the inherited nice value. High gives
    // the normal policy with nice -10. Realtime gives round robin with the inherited nice value.
    const Case cases[] = {
        {kIdle, std::to_string(kIdlePolicy), "19"},
        {kStandard, "0", inheritedNice},
        {kHigh, "0", "-10"},
        {kRealtime, std::to_string(kRoundRobinPolicy), inheritedNice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priority);
        ui.runInfoLines.clear();
        runToEnd(script("cat /proc/$$/stat > stat", c.priority));
        const std::vector<std::string> fields = statFields(contentOf(at("stat")));
        ASSERT_GT(fields.size(), 38u);
        // Where the system refuses, a RunPrioLowered line appears and the values are not checked.
        // Idle needs no right, so it must never be lowered.
        if (linesOf("RunPrioLowered").empty()) {
            EXPECT_EQ(fields[38], c.policy);
            EXPECT_EQ(fields[16], c.nice);
        } else {
            // A machine that refuses the priority (a container without the right).
            EXPECT_NE(c.priority, kIdle);
        }
        // The runner's own priority stays as it was.
        EXPECT_EQ(std::to_string(::getpriority(PRIO_PROCESS, 0)), inheritedNice);
    }
}

TEST_F(RunProgramTest, ARefusedPriorityFallsToTheNearestAllowedAndSaysSo) {
    // Without CAP_SYS_NICE, realtime falls back to the normal policy and the inherited nice value,
    // and the return code is still OK.
    withoutNiceRight([&] { runToEnd(script("cat /proc/$$/stat > stat", kRealtime)); });
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    const std::vector<std::string> fields = statFields(contentOf(at("stat")));
    ASSERT_GT(fields.size(), 38u);
    EXPECT_EQ(fields[38], "0");
    EXPECT_EQ(fields[16], std::to_string(::getpriority(PRIO_PROCESS, 0)));
    ASSERT_EQ(linesOf("RunPrioLowered").size(), 1u);
    // The lowered-priority note, the second run line, is at level 4 and so is not an error.
    EXPECT_EQ(ui.runInfoLines[1].level, 4);
}

TEST_F(RunProgramTest, AProgramInContinueModeOutlivesTheRunInASessionOfItsOwn) {
    // The shell writes its pid and then execs sleep, so the pid in the file is the sleeping
    // program's.
    ACTION_RUN& action = program({"/bin/sh", kContinue, "-c 'echo $$ > pid; exec sleep 30'",
                                  kStandard, folder.path().string()});
    runToEnd(action);
    EXPECT_EQ(store.numberOf("ExitCode"), 0);
    const pid_t pid = startedPid();
    // EndRun must leave the continued program alive.
    action.EndRun();
    ASSERT_TRUE(processExists(pid));
    const std::vector<std::string> fields =
        statFields(contentOf("/proc/" + std::to_string(pid) + "/stat"));
    // stat field 3 is the session id; when it equals the pid, the program leads its own session.
    EXPECT_EQ(fields[3], std::to_string(pid)); // it leads its own session
    endAndExpectReaped(pid);
}

TEST_F(RunProgramTest, EndingTheRunStopsWaitingAndLeavesTheProgramRunning) {
    // In wait mode, Start returns while the worker is still waiting, so the status stays running.
    ACTION_RUN& action = script("echo $$ > pid; exec sleep 30");
    action.Start(store);
    const pid_t pid = startedPid();
    EXPECT_EQ(action.Status(), kStatusRunning);
    const auto before = std::chrono::steady_clock::now();
    action.EndRun();
    // EndRun returns within a second even though the program sleeps for 30 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_EQ(action.Status(), kStatusFinished);
    EXPECT_TRUE(processExists(pid));
    endAndExpectReaped(pid);
}

TEST_F(RunProgramTest, FileFormRoundTripsAndKeywordsReadInAnyCase) {
    ACTION_RUN& action = program({"/opt/my tools/backup", kWait, "--all \"x y\"", kIdle, "/srv"});
    const std::string text = jobText(job, false);
    EXPECT_NE(text.find("<Application>/opt/my tools/backup</Application>"), std::string::npos);
    // Mode is written before Prio.
    EXPECT_LT(text.find("<Mode>wait</Mode>"), text.find("<Prio>idle</Prio>"));
    TASKPOOL copy(standardKinds());
    ASSERT_TRUE(pasteJobText(copy, text).ok());
    // The selection is cleared so that the copy's text can equal the original's.
    copy.objects().front()->clearSelection();
    EXPECT_EQ(jobText(copy, false), text);

    // Keywords are read in any case. The unknown mode "later" is still accepted, returning 0, and
    // sets the mode to 0.
    EXPECT_EQ(action.SetPropertyByName("Prio", "HIGH"), 0);
    EXPECT_EQ(action.settings().priority, kHigh);
    EXPECT_EQ(action.SetPropertyByName("Mode", "later"), 0);
    EXPECT_EQ(action.settings().mode, 0);
}

TEST_F(RunProgramTest, InformationRowsShowTheCommandLine) {
    struct Case {
        RunSettings settings;
        std::vector<std::string> values; // command line, [working folder]
    };
    // The application is quoted when it contains a space, and an empty one shows as a pair of
    // quotes. Blank parameters are left out. The working-folder row appears only when a folder is
    // set.
    const Case cases[] = {
        {{"/opt/my tools/backup", kWait, "--all \"x y\"", kIdle, "/srv"},
         {"\"/opt/my tools/backup\" --all \"x y\"", "/srv"}},
        {{"/opt/my tools/backup", kContinue, "  "}, {"\"/opt/my tools/backup\""}},
        {{"backup", kContinue, "-v"}, {"backup -v"}},
        {{"", kContinue}, {"\"\""}},
    };
    for (const Case& c : cases) {
        std::vector<InfoRow> rows = program(c.settings).FillInfoList(catalogue);
        ASSERT_EQ(rows.size(), c.values.size() + 3); // the kind's row, then mode and priority
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(rows[i + 1].value, c.values[i]);
        }
    }
    // The only declared result is ExitCode.
    EXPECT_EQ(program({}).ResultVariables(), "ExitCode,long");
}

} // namespace
} // namespace ravelin
