/*
 * Runs handed-over jobs one at a time on a thread that is started lazily and waits on a shared
 * Channel between jobs. run() stores the job under the mutex and wakes serve(), which takes the
 * job, runs it unlocked and waits again. quit() sets a flag that ends serve() once no job is
 * pending; end() then joins the thread while abandon() detaches it.
 */
#include "core/worker_thread.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace ravelin {

struct WorkerThread::Channel {
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> job; // handed over, not yet taken
    bool quit = false;
};

WorkerThread::~WorkerThread() {
    end();
}

void WorkerThread::run(std::function<void()> job) {
    if (!m_channel) {
        auto channel = std::make_shared<Channel>();
        // The thread keeps its own shared_ptr copy, so the Channel outlives abandon() resetting
        // m_channel.
        m_thread = std::thread([channel] { serve(*channel); });
        m_channel = std::move(channel);
    }
    {
        const std::lock_guard lock(m_channel->mutex);
        m_channel->job = std::move(job);
    }
    m_channel->changed.notify_one();
}

void WorkerThread::serve(Channel& channel) {
    std::unique_lock lock(channel.mutex);
    while (true) {
        channel.changed.wait(lock, [&channel] { return channel.job || channel.quit; });
        // A job handed over before quit still runs: the loop returns only when no job is pending.
        if (!channel.job) {
            return;
        }
        std::function<void()> job = std::exchange(channel.job, nullptr);
        lock.unlock();
        job();
        // What the job holds is let go of here, on this thread, before the next one is taken.
        job = nullptr;
        lock.lock();
    }
}

void WorkerThread::quit() {
    {
        const std::lock_guard lock(m_channel->mutex);
        m_channel->quit = true;
    }
    m_channel->changed.notify_one();
}

void WorkerThread::end() {
    if (!m_channel) {
        return;
    }
    quit();
    m_thread.join();
    m_channel.reset();
}

void WorkerThread::abandon() {
    if (!m_channel) {
        return;
    }
    quit();
    m_thread.detach();
    m_channel.reset();
}

} // namespace ravelin
