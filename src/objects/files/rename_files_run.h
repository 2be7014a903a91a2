#pragma once

// The work of one rename-files start, on the worker thread: every new name is chosen before the
// first rename, so a renamed file is never taken again in the same run.

#include "objects/files/action_rename_files.h"

#include <string>

namespace ravelin {

class WorkerContext;

// Everything the worker needs from the object, copied when the object starts.
struct RenameFilesJob {
    RenameFilesSettings settings;
    std::string qualifier;
    bool clearVars = false;
    bool createVars = true;
};

// Returns early, without results, when the run asks the worker to stop.
void runRenameFiles(const RenameFilesJob& job, WorkerContext& context);

// Renames without replacing (both paths are the file system's bytes): fails with EEXIST when
// newPath exists, unless it is oldPath itself, which needs no rename. Returns 0 or an errno.
int renameNoReplace(std::string_view oldPath, std::string_view newPath);

} // namespace ravelin
