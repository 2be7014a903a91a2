#pragma once

// Real servers for the tests of the network, database and system actions: a program from the
// distribution started on loopback with its data in a temporary folder, stopped with everything
// it forked when the object goes.

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ravelin {

// A TCP port on 127.0.0.1 that nothing listens on right now. Another process may take it before
// the caller binds it; servers started on it report that in their log.
int freeLoopbackPort();

// True once a TCP connection to 127.0.0.1:port succeeds, false after timeout.
bool waitForLoopbackPort(int port, std::chrono::milliseconds timeout);

struct ServerCommand {
    std::vector<std::string> argv;        // argv[0] is looked up on PATH
    std::vector<std::string> environment; // "NAME=value" entries added to this process's own
    std::filesystem::path logFile;        // standard output and error; /dev/null when empty
    std::filesystem::path workingFolder;  // this process's when empty
};

class ServerProcess {
public:
    // Starts the command in a process group of its own. running() tells whether that worked.
    explicit ServerProcess(const ServerCommand& command);
    // Stops the whole process group: SIGTERM, then SIGKILL after two seconds.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // False when it could not be started or has ended.
    bool running();
    // Stops it now (see the destructor); the exit status, or 128 + the signal that ended it.
    int stop();

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

} // namespace ravelin
