/*
 * Starts programs and waits for them. ChildProcess::start builds a posix_spawnp call that gives
 * the program a new session, standard input from /dev/null, default signal handling and no
 * descriptors above standard error. When a priority is asked for, a short-lived thread takes it,
 * stepping down on refusal, and spawns so that the program inherits it. wait sleeps on a process
 * descriptor and an eventfd tied to a stop token. A ChildProcess that is destroyed or overwritten
 * while its program runs hands the pid to Reaper, one process-wide thread that reaps such programs
 * when they end.
 */
#include "platform/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace ravelin {

namespace {

// Nice values applied for High and Idle.
constexpr int kHighNice = -10;
constexpr int kIdleNice = 19;

// Waits for programs nobody waits for any more and reaps them as they end. One thread for the
// whole program, started with the first program handed to it.
class Reaper {
public:
    // Function-local static, so the first callers from several threads still create only one.
    static Reaper& instance() {
        // Never destroyed: its thread may still be polling when the program exits.
        static Reaper* reaper = new Reaper;
        return *reaper;
    }

    void adopt(pid_t pid, FileDescriptor pidfd) {
        // Also taken when the eventfd could not be made, since then no reaper thread runs.
        if (!pidfd.valid() || !m_wake.valid()) {
            // Without descriptors to poll, a thread of its own waits for this one.
            std::thread([pid] {
                while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
                }
            }).detach();
            return;
        }
        {
            const std::lock_guard lock(m_mutex);
            // Under the lock, because run copies the list from its own thread.
            m_children.push_back({pid, std::move(pidfd)});
        }
        const std::uint64_t one = 1;
        // Bumps the eventfd counter so that run leaves poll and rebuilds its set with the new
        // descriptor.
        [[maybe_unused]] const auto written = ::write(m_wake.get(), &one, sizeof one);
    }

private:
    struct Child {
        pid_t pid;
        FileDescriptor pidfd;
    };

    // Non-blocking, so run's read returns at once when poll woke only for a process descriptor.
    Reaper() : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        if (m_wake.valid()) {
            std::thread([this] { run(); }).detach();
        }
    }

    void run() {
        for (;;) {
            std::vector<pollfd> watched{{m_wake.get(), POLLIN, 0}};
            {
                const std::lock_guard lock(m_mutex);
                for (const Child& child : m_children) {
                    watched.push_back({child.pidfd.get(), POLLIN, 0});
                }
            }
            // A failed poll, such as one interrupted by a signal, just starts the round again.
            if (::poll(watched.data(), watched.size(), -1) < 0) {
                continue;
            }
            std::uint64_t count = 0;
            // Resets the counter; the result is ignored because the read finds nothing when only a
            // child woke poll.
            [[maybe_unused]] const auto read = ::read(m_wake.get(), &count, sizeof count);
            const std::lock_guard lock(m_mutex);
            // waitpid gives 0 while the child runs; a pid once reaped, or -1 for a child already
            // gone, removes the entry.
            std::erase_if(m_children, [](const Child& child) {
                return ::waitpid(child.pid, nullptr, WNOHANG) != 0;
            });
        }
    }

    FileDescriptor m_wake;
    std::mutex m_mutex;
    std::vector<Child> m_children;
};

// Gives the calling thread the scheduling of priority, for a program it starts to inherit
// (on Linux both the nice value and the policy belong to the thread). 0, or the errno of the
// refusal.
int adoptPriority(ProcessPriority priority) {
    switch (priority) {
    case ProcessPriority::Realtime: {
        // Realtime takes the lowest round-robin priority.
        const sched_param param{.sched_priority = sched_get_priority_min(SCHED_RR)};
        return ::sched_setscheduler(0, SCHED_RR, &param) == 0 ? 0 : errno;
    }
    case ProcessPriority::High:
        return ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kHighNice) == 0 ? 0
                                                                                          : errno;
    case ProcessPriority::Idle: {
        const sched_param param{.sched_priority = 0};
        // When the idle policy is refused the nice value is not tried.
        if (::sched_setscheduler(0, SCHED_IDLE, &param) != 0) {
            return errno;
        }
        return ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kIdleNice) == 0 ? 0
                                                                                          : errno;
    }
    case ProcessPriority::Inherited:
        break;
    }
    return 0;
}

// Realtime steps down to High; High and Idle fall straight back to Inherited.
ProcessPriority nextLower(ProcessPriority priority) {
    return priority == ProcessPriority::Realtime ? ProcessPriority::High
                                                 : ProcessPriority::Inherited;
}

class SpawnSettings {
public:
    // Settings for one spawn; the destructor frees both attribute objects.
    explicit SpawnSettings(const ProgramStart& request) {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attributes);
        if (!request.workingFolder.empty()) {
            // The folder change happens in the child, and its failure comes back as posix_spawnp's
            // error.
            posix_spawn_file_actions_addchdir_np(&m_actions, request.workingFolder.c_str());
        }
        // Only standard input is replaced; output and errors go where the caller's go.
        posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // Descriptors that some library opened without close-on-exec stay ours all the same.
        posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&m_attributes, &all);
        // A new session keeps signals aimed at the caller's process group or terminal away from
        // the program.
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                    POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSettings() {
        posix_spawnattr_destroy(&m_attributes);
        posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    const posix_spawn_file_actions_t* actions() const { return &m_actions; }
    const posix_spawnattr_t* attributes() const { return &m_attributes; }

private:
    posix_spawn_file_actions_t m_actions{};
    posix_spawnattr_t m_attributes{};
};

// The pid, or -1 with error set.
pid_t spawn(const ProgramStart& request, int& error) {
    const SpawnSettings settings(request);
    std::vector<char*> argv;
    // argv[0] is the program name exactly as given.
    argv.push_back(const_cast<char*>(request.program.c_str()));
    for (const std::string& argument : request.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Without a "/" the name is looked up on PATH.
    error = ::posix_spawnp(&pid, request.program.c_str(), settings.actions(), settings.attributes(),
                           argv.data(), environ);
    // posix_spawnp returns the error number itself rather than setting errno.
    return error == 0 ? pid : -1;
}

int exitCodeOf(int status) {
    // E.g. a program killed by signal 9 gives 137; a normal end gives 0 to 255.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace

ChildProcess::~ChildProcess() {
    handOver();
}

// other keeps -1 as its pid, so its destructor hands nothing to the reaper.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_pidfd(std::move(other.m_pidfd)),
      m_error(other.m_error), m_priority(other.m_priority), m_priorityError(other.m_priorityError) {
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The running program of this object goes to the reaper before it is overwritten.
        handOver();
        m_pid = std::exchange(other.m_pid, -1);
        m_pidfd = std::move(other.m_pidfd);
        m_error = other.m_error;
        m_priority = other.m_priority;
        m_priorityError = other.m_priorityError;
    }
    return *this;
}

ChildProcess ChildProcess::start(const ProgramStart& request) {
    ChildProcess child;
    // An empty program name fails as ENOENT without a spawn.
    if (request.program.empty()) {
        child.m_error = ENOENT;
        return child;
    }
    if (request.priority == ProcessPriority::Inherited) {
        child.m_pid = spawn(request, child.m_error);
    } else {
        // A thread of its own takes the priority, so that the caller's stays as it is.
        try {
            // The lambda captures by reference; join keeps request and child alive until it is
            // done. If no thread can be created the start fails with EAGAIN.
            std::thread([&] {
                ProcessPriority priority = request.priority;
                // Only the first refusal is kept: realtime refused with EPERM, then high refused,
                // ends at Inherited with priorityError EPERM.
                while (priority != ProcessPriority::Inherited) {
                    const int refused = adoptPriority(priority);
                    if (refused == 0) {
                        break;
                    }
                    if (child.m_priorityError == 0) {
                        child.m_priorityError = refused;
                    }
                    priority = nextLower(priority);
                }
                // The priority actually obtained, which priority() then reports.
                child.m_priority = priority;
                child.m_pid = spawn(request, child.m_error);
            }).join();
        } catch (const std::system_error&) {
            child.m_error = EAGAIN;
        }
    }
    if (child.m_pid > 0) {
        // Null when the kernel offers no process descriptors; wait() then polls.
        child.m_pidfd.reset(static_cast<int>(::syscall(SYS_pidfd_open, child.m_pid, 0)));
    }
    return child;
}

ProgramEnd ChildProcess::wait(std::stop_token stop) {
    if (!started()) {
        return {ProgramEnd::How::WaitFailed, -1, ECHILD};
    }
    // The callback writes this eventfd to wake poll; it runs at once if stop was already
    // requested.
    const FileDescriptor stopped(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    const std::stop_callback onStop(stop, [&] {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(stopped.get(), &one, sizeof one);
    });
    // Without descriptors to sleep on, look every 20 ms.
    const int timeout = m_pidfd.valid() && stopped.valid() ? -1 : 20;
    for (;;) {
        // On a stop the program is left running; m_pid stays set, so the destructor hands it to
        // the reaper.
        if (stop.stop_requested()) {
            return {ProgramEnd::How::Stopped};
        }
        int status = 0;
        // WNOHANG returns 0 while the program runs, so the loop never blocks here.
        const pid_t reaped = ::waitpid(m_pid, &status, WNOHANG);
        if (reaped == m_pid) {
            m_pid = -1;
            m_pidfd.reset();
            return {ProgramEnd::How::Ended, exitCodeOf(status)};
        }
        // An interrupted waitpid is retried; any other error ends the wait and forgets the pid.
        if (reaped < 0 && errno != EINTR) {
            const int error = errno;
            m_pid = -1;
            m_pidfd.reset();
            return {ProgramEnd::How::WaitFailed, -1, error};
        }
        // An invalid descriptor is -1, which poll skips, leaving the 20 ms time-out to drive the
        // loop.
        pollfd watched[] = {{m_pidfd.get(), POLLIN, 0}, {stopped.get(), POLLIN, 0}};
        ::poll(watched, 2, timeout);
    }
}

void ChildProcess::handOver() {
    // Only a started program that was not waited to its end is handed over.
    if (m_pid > 0) {
        Reaper::instance().adopt(std::exchange(m_pid, -1), std::move(m_pidfd));
    }
}

} // namespace ravelin
