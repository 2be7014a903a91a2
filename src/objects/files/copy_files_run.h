#pragma once

// The work of one copy-files start, on the worker thread: collect every file that passes the
// filters, then copy them one by one, reporting each, and leave the statistics in the store.

#include "objects/files/action_copy_files.h"

#include <string>

namespace ravelin {

class WorkerContext;

// Everything the worker needs from the object, copied when the object starts.
struct CopyFilesJob {
    CopyFilesSettings settings;
    CopyRetry retry;
    std::string qualifier;
    std::string protocolFile; // as configured, for the result variable
    bool clearVars = false;
    bool createVars = true;
};

// Returns early, without results, when the run asks the worker to stop.
void runCopyFiles(const CopyFilesJob& job, WorkerContext& context);

} // namespace ravelin
