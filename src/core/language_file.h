#pragma once

// Where the per-language text files (message catalogue, resource strings) are found: beside the
// program, or, for installations that share them between programs, in the folder "common" beside
// the program's folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ravelin {

// The bytes of the file fileName in programDir or, when programDir holds no file of that name, in
// programDir's sibling folder "common". Nothing when the file chosen that way cannot be read.
std::optional<std::string> readLanguageFile(const std::filesystem::path& programDir,
                                            std::string_view fileName);

} // namespace ravelin
