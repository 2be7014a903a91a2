#pragma once

// Where the user guide (an HTML document written for this program) is found.

#include <filesystem>
#include <optional>

namespace ravelin {

// The user guide for a program started from programDir: doc/user-guide.html beside the program's
// folder (the build tree keeps bin/ and doc/ side by side), else in a doc folder inside the
// program's folder (an installation keeps it there, beside the catalogues). Nothing when neither
// exists.
std::optional<std::filesystem::path> findUserGuide(const std::filesystem::path& programDir);

} // namespace ravelin
