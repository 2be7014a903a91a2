#include "shell/user_guide.h"

namespace ravelin {

std::optional<std::filesystem::path> findUserGuide(const std::filesystem::path& programDir) {
    // "bin/" names the same folder as "bin"; its parent must still be the tree above it.
    const std::filesystem::path dir =
        programDir.has_filename() ? programDir : programDir.parent_path();
    const std::filesystem::path candidates[] = {
        dir.parent_path() / "doc" / "user-guide.html",
        dir / "doc" / "user-guide.html",
    };
    for (const auto& candidate : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace ravelin
