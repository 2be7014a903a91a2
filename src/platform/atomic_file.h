#pragma once

// Replacing a file so that a crash or a full disk never leaves it half written: readers see either
// the old content or the new one.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace ravelin {

// Writes bytes to a temporary file beside target, flushes it to disk and renames it over target
// (over the file a symbolic link points to, when target is one). The folder must exist. A new file
// gets the permissions rw-r--r--, a replaced one keeps its own. Returns false with error set when
// any step fails; target is then unchanged and no temporary file is left behind.
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                           std::error_code& error);

} // namespace ravelin
