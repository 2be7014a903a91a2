#pragma once

// How reading or writing one of the program's files ended: the job file, the administration file
// and the parameter file all report a failure as this value, and showFailure() is the one place
// that puts it in front of people.

#include <string>
#include <vector>

namespace ravelin {

class UserInterface;

struct FileResult {
    int status = 0;                  // 0, or the negative status of the failure
    std::string key;                 // "MESSAGES" key of the box; empty for a silent failure
    std::vector<std::string> params; // box parameters (path, line, column... as texts)

    bool ok() const { return status == 0; }
};

// The failure for a status of the XML library: its key with the given parameters.
FileResult xmlFailure(int status, std::vector<std::string> params = {});
// Memory ran out ("AllocMemory").
FileResult outOfMemory();

// Shows a failure that has a key as an error box; a success or a silent failure shows nothing.
// Returns result.ok().
bool showFailure(const FileResult& result, UserInterface& ui);

} // namespace ravelin
