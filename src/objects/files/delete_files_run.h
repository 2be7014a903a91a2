#pragma once

// The work of one delete-files start, on the worker thread: collect the files (and, after their
// content, the folders) that pass the filters, then delete them in that order, so that folders
// emptied by the run can be removed behind their files.

#include "objects/files/action_delete_files.h"

#include <string>

namespace ravelin {

class WorkerContext;

// Everything the worker needs from the object, copied when the object starts.
struct DeleteFilesJob {
    DeleteFilesSettings settings;
    std::string qualifier;
    bool clearVars = false;
    bool createVars = true;
};

// Returns early, without results, when the run asks the worker to stop.
void runDeleteFiles(const DeleteFilesJob& job, WorkerContext& context);

} // namespace ravelin
