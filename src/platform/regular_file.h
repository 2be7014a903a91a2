#pragma once

// Opening a file that is meant to hold data. A named pipe, a device or a socket put where a file
// is expected must neither block the caller nor feed it endless bytes, and a huge file must be
// refused before it is read.

#include "platform/file_descriptor.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ravelin {

enum class OpenRefusal {
    None,           // opened: fd is valid
    SystemError,    // open or fstat failed: error holds the errno
    NotRegularFile, // a folder, pipe, device or socket
    TooLarge,       // larger than the caller's bound
};

struct OpenedFile {
    FileDescriptor fd;
    OpenRefusal refusal = OpenRefusal::None;
    int error = 0;          // the errno, for SystemError
    std::uint64_t size = 0; // the file's size when opened
    bool ok() const { return refusal == OpenRefusal::None; }
};

inline constexpr std::uint64_t kNoSizeBound = UINT64_MAX;

// Opens utf8Path (symbolic links followed) for reading without blocking on whatever it names, and
// keeps the descriptor only when it is a regular file of at most maxBytes; reads on it then block
// as usual. The descriptor is close-on-exec.
OpenedFile openRegularFile(const std::string& utf8Path, std::uint64_t maxBytes = kNoSizeBound);

// The whole content of a regular file of at most maxBytes, read in as few calls as its size
// allows; nullopt when it cannot be opened as one or a read fails.
std::optional<std::string> readRegularFile(const std::string& utf8Path,
                                           std::uint64_t maxBytes = kNoSizeBound);

} // namespace ravelin
