#pragma once

// The thread of one worker action, kept from start to start: it runs the work of each start in
// turn and waits in between, so that an action started for every record of a long run does not
// pay for a new thread every time.

#include <functional>
#include <memory>
#include <thread>

namespace ravelin {

class WorkerThread {
public:
    WorkerThread() = default;
    // Ends the thread as end() does.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Hands job to the thread, starting one when there is none. The previous job must have
    // finished its work (it may still be returning): the thread runs one job at a time. Throws
    // std::system_error when no thread can be started.
    void run(std::function<void()> job);
    // Lets the thread end once its job has returned and waits for that.
    void end();
    // Lets go of a thread whose job does not return: it ends on its own when the job does, and
    // the next run starts a new thread.
    void abandon();

private:
    struct Channel;
    static void serve(Channel& channel);
    // Asks the thread to end once it has no job left.
    void quit();

    std::shared_ptr<Channel> m_channel; // shared with the thread, which may outlive this
    std::thread m_thread;
};

} // namespace ravelin
