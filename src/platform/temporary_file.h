#pragma once

// Names for data that is written first and moved into place afterwards. A name is hidden (it
// starts with a dot, so listings and patterns pass over it) and tells which process made it, so
// that what a killed process left behind can be told from a file another process is still
// writing, and removed by the next process that writes into the same folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace ravelin {

// A name no other call of any process returns: ".~cp-<process>-<start>-<counter>.tmp", where
// start is when this process started, which tells the process apart from a later one that was
// given the same process id.
std::string temporaryName();

// Whether name is a temporary name whose process no longer runs. A name of the form
// ".~cp-<process>-<counter>.tmp", made before names carried the start, counts when its process
// is gone. Names of running processes, this one included, and all other names are not debris.
bool isTemporaryDebris(std::string_view name);

// Removes from folder (a native path) the debris of processes that no longer run. A folder that
// cannot be listed is left alone.
void removeTemporaryDebris(const std::filesystem::path& folder);

// Creates a new, empty file under a temporary name in folder, readable and writable by its owner
// only, and returns its path. The file is created exclusively, so no other process can have
// chosen the same name. Fails, with error set and an empty path, when the folder does not allow
// it. The caller owns the file and removes it.
std::filesystem::path createTemporaryFile(const std::filesystem::path& folder,
                                          std::error_code& error);

} // namespace ravelin
