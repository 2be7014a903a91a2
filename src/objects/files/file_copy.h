#pragma once

// Copying one file the way the copy action promises: the destination is overwritten (a
// read-only one too), keeps the source's last-write time and permission bits, and never shows
// half-written under its final name, because the data goes to a temporary name in the
// destination folder first (or into a folder that is not yet under its own final name).
// Errors are errno values (0 is success).

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace ravelin {

// Waits between tries; returns false when the run wants the worker to stop (the retry loop then
// gives up with the last error).
using PauseFunction = std::function<bool(std::chrono::milliseconds)>;

struct CopyRetry {
    int retries = 5;
    std::chrono::milliseconds pause{1000};
};

// Creates folder and any missing parents ('/' separated, Windows-1252). A blank path or an
// existing folder succeeds at once. The folder itself gets retries + 1 attempts with pause
// between them; parents get one. Returns 0 or the errno of the failure (EEXIST when a file is in
// the way).
int createFolderChain(std::string_view folder, int retries, std::chrono::milliseconds pause,
                      const PauseFunction& wait);

// How a copy reaches its name. Through a temporary name beside it, renamed once complete; or,
// inside a folder that is itself not yet under its final name (see FolderStage), straight under
// the name, which saves the rename. Either way a failed copy leaves nothing behind.
enum class CopyTarget { ViaTemporaryName, FinalName };

// Copies source to folder/name once. pathNotFound is set when the destination folder is missing.
struct CopyOutcome {
    int error = 0;
    bool pathNotFound = false;
};
CopyOutcome copyFileOnce(std::string_view source, std::string_view folder, std::string_view name,
                         CopyTarget target = CopyTarget::ViaTemporaryName);

// Up to retry.retries + 1 tries with retry.pause between them. A missing destination folder is
// created (without using up a try the first time; a folder that vanishes again costs one).
// Returns 0 or the last errno.
int copyFileRetry(std::string_view source, std::string_view folder, std::string_view name,
                  const CopyRetry& retry, const PauseFunction& pause,
                  CopyTarget target = CopyTarget::ViaTemporaryName);

// The platform's description of an errno value, in Windows-1252, without trailing control
// characters, at most 1000 characters.
std::string errorText(int error);

} // namespace ravelin
