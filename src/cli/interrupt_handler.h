#pragma once

// Ctrl+C or SIGTERM while a run or a service goes on: the first ends it like the Close button
// (waking a resting loop at once), a second one ends the program at once.

#include "core/job_run.h"

#include <csignal>

namespace ravelin {

class InterruptHandler {
public:
    // Installs the handler for SIGINT and SIGTERM; the destructor puts the previous ones back.
    explicit InterruptHandler(StopSignal& stop);
    ~InterruptHandler();
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;
    // The signal that ended the run, 0 for none.
    static int signal();

private:
    struct sigaction m_previousInterrupt {};
    struct sigaction m_previousTerminate {};
};

} // namespace ravelin
