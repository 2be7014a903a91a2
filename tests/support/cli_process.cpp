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

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

} // namespace

CliOutcome runCliBinary(const std::vector<std::string>& args,
                        const std::vector<std::string>& extraEnvironment) {
    const TemporaryFolder scratch;
    const std::string binary = std::string(RAVELIN_BIN_DIR) + "/ravelin-cli";
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp;
    for (char** entry = environ; *entry; ++entry) {
        envp.emplace_back(*entry);
    }
    envp.push_back("RAVELIN_USER_CONFIG_DIR=" + (scratch.path() / "user").string());
    envp.push_back("RAVELIN_MACHINE_CONFIG_DIR=" + (scratch.path() / "machine").string());
    envp.insert(envp.end(), extraEnvironment.begin(), extraEnvironment.end());

    const auto outPath = scratch.path() / "out";
    const auto errPath = scratch.path() / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0600);
    auto argPointers = pointers(argv);
    auto envPointers = pointers(envp);
    pid_t pid = 0;
    CliOutcome outcome;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argPointers.data(),
                    envPointers.data()) == 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    outcome.out = readFile(outPath);
    outcome.err = readFile(errPath);
    return outcome;
}

} // namespace ravelin
