/*
 * Turns SIGINT and SIGTERM into a StopSignal request through process-wide atomics, because the
 * handler cannot reach any object.
 */
#include "cli/interrupt_handler.h"

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace ravelin {

namespace {

std::atomic<StopSignal*> g_stopSignal{nullptr};
std::atomic<int> g_signal{0};
static_assert(std::atomic<StopSignal*>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onStopSignal(int signal) {
    // The first signal only records itself; a second signal of either kind exits at once with 128
    // plus its number, for example 130 for SIGINT.
    if (g_signal.exchange(signal) != 0) {
        ::_exit(128 + signal);
    }
    const int savedErrno = errno; // set() writes to a descriptor
    if (StopSignal* stop = g_stopSignal.load()) {
        stop->set();
    }
    errno = savedErrno;
}

} // namespace

InterruptHandler::InterruptHandler(StopSignal& stop) {
    g_signal = 0;
    // The pointer is stored before the handlers are installed, so a signal that arrives right away
    // finds it.
    g_stopSignal = &stop;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &m_previousInterrupt);
    ::sigaction(SIGTERM, &action, &m_previousTerminate);
}

InterruptHandler::~InterruptHandler() {
    ::sigaction(SIGINT, &m_previousInterrupt, nullptr);
    ::sigaction(SIGTERM, &m_previousTerminate, nullptr);
    g_stopSignal = nullptr;
}

int InterruptHandler::signal() {
    return g_signal.load();
}

} // namespace ravelin
