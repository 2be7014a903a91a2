#pragma once

// Starting programs without a shell, waiting for them and letting them run on.
//
// A started program gets standard input from /dev/null, the caller's standard output and error,
// the inherited environment, no other descriptor of ours, default signal handling and a session
// of its own: a Ctrl+C in the terminal of the runner, or the runner's end, does not reach it.
// A program that nobody waits for is reaped in the background when it ends, so none is left
// behind as a zombie.

#include "platform/file_descriptor.h"

#include <stop_token>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ravelin {

// Highest first, the order in which a refused priority falls back.
enum class ProcessPriority {
    Realtime, // round-robin real-time scheduling at its lowest priority
    High,     // nice -10
    Inherited,
    Idle, // idle scheduling at nice 19
};

struct ProgramStart {
    std::string program;                // a path, or a name without "/" looked up on PATH; UTF-8
    std::vector<std::string> arguments; // after the program name; UTF-8
    std::string workingFolder;          // UTF-8; the caller's own when empty
    ProcessPriority priority = ProcessPriority::Inherited;
};

// How a program ended: its exit status, or 128 + the number of the signal that ended it.
struct ProgramEnd {
    enum class How { Ended, Stopped, WaitFailed };
    How how = How::WaitFailed;
    int exitCode = -1; // when Ended
    int error = 0;     // errno when WaitFailed
};

class ChildProcess {
public:
    ChildProcess() = default;
    // A program still running is handed to the background reaper.
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    // Starts the program. When the system refuses the priority asked for, the program runs at
    // the nearest lower one it allows: priority() and priorityError() tell. On failure
    // started() is false and error() holds the errno (ENOENT for a missing program or working
    // folder, EACCES for one that may not be run, ENOEXEC for a file of no known format).
    static ChildProcess start(const ProgramStart& request);

    bool started() const { return m_pid > 0; }
    int error() const { return m_error; }
    pid_t pid() const { return m_pid; }
    ProcessPriority priority() const { return m_priority; }
    int priorityError() const { return m_priorityError; }

    // Blocks until the program ends, or until stop is requested (Stopped: the program runs on
    // and is reaped in the background later).
    ProgramEnd wait(std::stop_token stop);

private:
    void handOver();

    pid_t m_pid = -1;
    FileDescriptor m_pidfd; // becomes readable when the program ends
    int m_error = 0;
    ProcessPriority m_priority = ProcessPriority::Inherited;
    int m_priorityError = 0;
};

} // namespace ravelin
