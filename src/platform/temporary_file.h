#pragma once

// Unique file names for data that is written first and moved into place afterwards.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace ravelin {

// Creates a new, empty file in folder, readable and writable by its owner only, named prefix
// (Windows-1252) followed by six random characters and ".tmp", and returns its path. The file is
// created exclusively, so no other process can have chosen the same name. Fails, with error set
// and an empty path, when the folder does not allow it or prefix holds a '/'. The caller owns the
// file and removes it.
std::filesystem::path createTemporaryFile(const std::filesystem::path& folder,
                                          std::string_view prefix, std::error_code& error);

} // namespace ravelin
