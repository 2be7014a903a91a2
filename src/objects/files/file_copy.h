#pragma once

// Copying one file the way the copy action promises: the destination is overwritten (a
// read-only one too), keeps the source's last-write time and permission bits, and never shows
// half-written under its final name. The data goes to an unnamed file in the destination folder
// that is linked in under its name once complete, so a crash at any point leaves nothing behind;
// where the file system has no unnamed files, or a file is replaced, a hidden temporary name that
// is renamed takes its place. Only regular files are copied: a pipe or device is refused before
// anything is read from it. Paths and names are the file system's bytes, so that a name found
// on disk is copied under exactly that name. Errors are errno values (0 is success).

#include <chrono>
#include <cstdint>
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

// Creates folder and any missing parents ('/' separated). A blank path or an
// existing folder succeeds at once. The folder itself gets retries + 1 attempts with pause
// between them; parents get one. Returns 0 or the errno of the failure (EEXIST when a file is in
// the way).
int createFolderChain(std::string_view folder, int retries, std::chrono::milliseconds pause,
                      const PauseFunction& wait);

// The error of a source that is not a regular file (a pipe, device or socket).
inline constexpr int kNotRegularFile = -1;

// Told how many bytes of the file are copied so far, after each piece of kProgressPiece bytes; a
// try that starts again counts from 0.
using ByteProgress = std::function<void(std::uint64_t copied)>;
inline constexpr std::uint64_t kProgressPiece = std::uint64_t{32} << 20;

// Copies source to folder/name once. pathNotFound is set when the destination folder is missing.
struct CopyOutcome {
    int error = 0;
    bool pathNotFound = false;
};
CopyOutcome copyFileOnce(std::string_view source, std::string_view folder, std::string_view name,
                         const ByteProgress& progress = {});

// Up to retry.retries + 1 tries with retry.pause between them. A missing destination folder is
// created (without using up a try the first time; a folder that vanishes again costs one).
// Returns 0 or the last errno.
int copyFileRetry(std::string_view source, std::string_view folder, std::string_view name,
                  const CopyRetry& retry, const PauseFunction& pause,
                  const ByteProgress& progress = {});

// Makes folder/name a symbolic link to nativeTarget (the link's own bytes), replacing a file or
// link of that name; a folder of that name stays and fails. 0 or an errno.
int placeLink(std::string_view folder, std::string_view name, const std::string& nativeTarget);

// Removes the temporary names of copies still under way, for a process about to end while a
// worker is still copying; such a copy then fails rather than leaving its partial data behind.
// Called on exit by itself.
void removeUnfinishedCopies();

// The platform's description of an errno value (or of kNotRegularFile), in Windows-1252,
// without trailing control characters, at most 1000 characters.
std::string errorText(int error);

} // namespace ravelin
