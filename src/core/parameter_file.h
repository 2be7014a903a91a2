#pragma once

// The parameters of a job folder: the file "parameters.xml" in the folder fills the Par store
// whenever a job of that folder is opened.

#include "core/file_result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace ravelin {

class GlobalVariables;

inline constexpr std::string_view kParameterFileName = "parameters.xml";
inline constexpr std::size_t kMaxParameterName = 99; // "Par." and the name together
inline constexpr std::size_t kMaxParameterValue = 199;

// The parameter file's path in a folder (Windows-1252): the folder, a "/" unless it already
// ends in "/" or "\", and the file name.
std::string parameterFilePath(std::string_view folder);

// Empties the Par store and refills it from the folder's parameter file: one Text variable
// "Par.<name>" per child of the root with a non-blank "name" attribute, its text the value.
// A blank folder or a folder without the file leaves the store empty and is no error; a file
// that cannot be read or parsed leaves it empty and fails with the library's key, the file's
// path, the line and the column. The folder is a file-system path: a job folder may have a name
// Windows-1252 cannot spell.
FileResult loadParameterFile(GlobalVariables& globals, const std::filesystem::path& folder);

} // namespace ravelin
