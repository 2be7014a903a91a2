#pragma once

// A full disk for the tests: a small tmpfs mounted over a folder in a mount namespace of the
// calling process alone, so that it disappears with the process and no other process sees it.

#include <cstddef>
#include <filesystem>

namespace ravelin {

// Mounts a tmpfs of the given size over folder, in a mount namespace of this process's own.
// Needs root (CI runs as root); false when the system does not permit it. There is no way back,
// so call it only in a child process (a death test's statement).
bool mountSmallDisk(const std::filesystem::path& folder, std::size_t bytes);

// Whether mountSmallDisk works here, tried in a short-lived child process.
bool smallDiskPossible();

} // namespace ravelin
