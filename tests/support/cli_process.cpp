/*
 * Spawns the built ravelin-cli with its own empty settings folders, a forced German locale and a
 * chosen standard input, waits for it to end, and returns its exit status and what it wrote to
 * standard output and error. runCli does the work: withVariables merges the override entries into
 * a copy of environ, pointers turns argv and the environment into null-terminated char* arrays,
 * and spawn file actions send descriptors 1 and 2 into files in a scratch folder that are read
 * back after the child exits. runCliOnTerminal makes a pseudo-terminal, writes the whole input
 * into its master side first, and hands the other side to runCli as standard input.
 */
#include "support/cli_process.h"

#include "support/temporary_folder.h"

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ravelin {

namespace {

// A file that was never created, as when spawning failed, reads as an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Everything before the first '='; an entry without '=' is its own name, because find returns
// npos.
std::string_view variableName(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

// This process's environment with entries ("NAME=value") set, later ones replacing earlier ones
// and the inherited ones of their name.
std::vector<std::string> withVariables(const std::vector<std::string>& entries) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        result.emplace_back(*entry);
    }
    for (const std::string& entry : entries) {
        // Removes every earlier entry of the same name, inherited or given, so the last one given
        // wins: an inherited LANG=C followed by LANG=de_DE.UTF-8 leaves only the latter.
        std::erase_if(result, [&](const std::string& old) {
            return variableName(old) == variableName(entry);
        });
        result.push_back(entry);
    }
    return result;
}

// The pointers point into the strings' own buffers, so texts must stay alive and unchanged while
// they are used; the trailing nullptr ends the array as exec expects.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

// Runs the binary with stdinFd as standard input (-1: /dev/null).
CliOutcome runCli(const std::vector<std::string>& args,
                  const std::vector<std::string>& extraEnvironment, int stdinFd) {
    // The scratch folder is local to this call, so the output files are read back before runCli
    // returns.
    const TemporaryFolder scratch;
    const std::string binary = std::string(RAVELIN_BIN_DIR) + "/ravelin-cli";
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    // Without a language chosen the program follows the locale: German, whatever the host's.
    std::vector<std::string> own{"RAVELIN_USER_CONFIG_DIR=" + (scratch.path() / "user").string(),
                                 "RAVELIN_MACHINE_CONFIG_DIR=" +
                                     (scratch.path() / "machine").string(),
                                 "LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"};
    // Extra entries come after the fixed ones, so withVariables lets a caller replace the fixed
    // ones too.
    own.insert(own.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<std::string> envp = withVariables(own);

    const auto outPath = scratch.path() / "out";
    const auto errPath = scratch.path() / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd < 0) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    }
    // The spawn actions open the files in the child, so its standard output and error go to files
    // that are read after it ends.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0600);
    auto argPointers = pointers(argv);
    auto envPointers = pointers(envp);
    pid_t pid = 0;
    CliOutcome outcome;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argPointers.data(),
                    envPointers.data()) == 0) {
        int status = 0;
        // waitpid is retried whenever a signal interrupts it.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A child ended by a signal maps to 128 plus the signal number, as shells report it:
        // SIGKILL (9) gives 137; a failed spawn leaves -1.
        outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    outcome.out = readFile(outPath);
    outcome.err = readFile(errPath);
    return outcome;
}

} // namespace

CliOutcome runCliBinary(const std::vector<std::string>& args,
                        const std::vector<std::string>& extraEnvironment) {
    return runCli(args, extraEnvironment, -1);
}

CliOutcome runCliOnTerminal(const std::vector<std::string>& args, const std::string& input) {
    // O_NOCTTY keeps the pseudo-terminal from becoming this process's controlling terminal; any
    // setup failure returns an outcome with exit status -1.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        return {};
    }
    // Opened here so that the terminal exists before anything is typed into it.
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    CliOutcome outcome;
    // The input must go in with one full write; a short write skips running the program.
    if (terminal >= 0 &&
        ::write(master, input.data(), input.size()) == static_cast<ssize_t>(input.size())) {
        outcome = runCli(args, {}, terminal);
    }
    // Both ends are closed here, after the child has ended, since runCli waits for it.
    if (terminal >= 0) {
        ::close(terminal);
    }
    ::close(master);
    return outcome;
}

} // namespace ravelin
