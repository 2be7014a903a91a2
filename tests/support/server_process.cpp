/*
 * Starts and stops server processes for tests and probes TCP ports on 127.0.0.1. freeLoopbackPort
 * binds port 0 so the kernel picks a port, reads that port back and closes the socket.
 * waitForLoopbackPort retries a connect every 20 ms until it succeeds or the deadline passes.
 * ServerProcess spawns argv with this process's environment plus extra entries, standard input
 * from /dev/null and output to the log, in a process group of its own so that a negative pid
 * signals the server and all it forked. running() reaps a finished child, and stop() escalates
 * from SIGTERM to SIGKILL; m_pid of -1 marks nothing to stop and m_status keeps the last exit
 * status.
 */
#include "support/server_process.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ravelin {

namespace {

// Port 0 lets bind choose a free ephemeral port; htons/htonl put the values in network byte order.
sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The char pointers point into texts, so texts must outlive the result and stay unchanged until
// posix_spawnp has returned; the trailing nullptr ends the array as argv and envp require.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

// Example: exit(3) gives 3, and death by SIGKILL (9) gives 128 + 9 = 137.
int exitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

// Returns -1 when the socket cannot be made or bound; the socket is closed before returning, so
// the port is free again but not reserved.
int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    int port = -1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        // getsockname reports the port the kernel assigned to the port-0 bind.
        port = ntohs(address.sin_port);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return port;
}

bool waitForLoopbackPort(int port, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // do-while makes at least one attempt even with a zero timeout.
    do {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopback(port);
        // A new socket for every attempt; it is closed whatever the outcome, because only whether
        // connect succeeded matters.
        const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address),
                                                    sizeof address) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        if (connected) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

ServerProcess::ServerProcess(const ServerCommand& command) {
    // A copy, because pointers() needs mutable strings.
    std::vector<std::string> argv = command.argv;
    std::vector<std::string> envp;
    for (char** entry = environ; *entry; ++entry) {
        envp.emplace_back(*entry);
    }
    // The extra NAME=value entries come after the inherited ones.
    envp.insert(envp.end(), command.environment.begin(), command.environment.end());
    const std::string log = command.logFile.empty() ? "/dev/null" : command.logFile.string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Order matters: descriptor 1 must be open on the log before dup2 copies it to 2, so output
    // and errors share one file.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!command.workingFolder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, command.workingFolder.c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Process group 0 makes a new group whose id is the child's pid, which is what kill(-m_pid,
    // ...) addresses.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    auto argPointers = pointers(argv);
    auto envPointers = pointers(envp);
    // An empty argv or a failed spawn leaves m_pid at -1, so running() is false and stop() returns
    // the initial -1.
    if (argv.empty() || posix_spawnp(&m_pid, argv[0].c_str(), &actions, &attributes,
                                     argPointers.data(), envPointers.data()) != 0) {
        m_pid = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

ServerProcess::~ServerProcess() {
    stop();
}

bool ServerProcess::running() {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so only a finished child is
    // recorded.
    if (m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_status = exitStatus(status);
        ::kill(-m_pid, SIGKILL); // whatever it forked goes with it
        m_pid = -1;
    }
    return m_pid > 0;
}

int ServerProcess::stop() {
    if (!running()) {
        return m_status;
    }
    ::kill(-m_pid, SIGTERM);
    int status = 0;
    // 200 polls of 10 ms give the group about two seconds to exit after SIGTERM.
    for (int waited = 0; waited < 200; ++waited) {
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = exitStatus(status);
            ::kill(-m_pid, SIGKILL);
            m_pid = -1;
            return m_status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(-m_pid, SIGKILL);
    // Blocks until the killed child is reaped, retrying only when a signal interrupts the wait.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_status = exitStatus(status);
    m_pid = -1;
    return m_status;
}

} // namespace ravelin
