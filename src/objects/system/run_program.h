#pragma once

// The work of one run-program start, on the worker thread.

#include "objects/system/action_run.h"

#include <array>
#include <string>

namespace ravelin {

class WorkerContext;

// Everything the worker needs from the object, copied when the object starts.
struct RunProgramJob {
    RunSettings settings;
    std::string qualifier;
    bool clearVars = false;
    bool createVars = true;
    // Display names of the priorities realtime, high, standard and idle, for the line that
    // tells of a priority the system refused.
    std::array<std::string, 4> priorityNames{};
};

// Starts the program and, in wait mode, waits for its end or for the run to stop the worker
// (the program then runs on). Leaves the return code and "ExitCode" in the worker's store.
void runProgram(const RunProgramJob& job, WorkerContext& context);

} // namespace ravelin
