#pragma once

// Lists the files of one folder, the way the administration finds its jobs.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace ravelin {

// The names (without folder, the file system's bytes) of the regular files directly inside
// folder whose names match pattern (see wildcardMatch; a name is matched by its characters, see
// DiskName::matched), sorted by name. Subfolders are not entered. When the
// folder cannot be read, error is set and the result is empty; otherwise error is cleared.
std::vector<std::string> scanFiles(const std::filesystem::path& folder, std::string_view pattern,
                                   std::error_code& error, bool caseSensitive = false);

} // namespace ravelin
