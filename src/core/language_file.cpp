#include "core/language_file.h"

#include "platform/regular_file.h"

#include <system_error>

namespace ravelin {

std::optional<std::string> readLanguageFile(const std::filesystem::path& programDir,
                                            std::string_view fileName) {
    std::error_code error;
    auto dir = std::filesystem::absolute(programDir, error).lexically_normal();
    if (!dir.has_filename()) {
        dir = dir.parent_path(); // a trailing separator would make "common" a child, not a sibling
    }
    auto file = dir / fileName;
    if (!std::filesystem::exists(file, error)) {
        file = dir.parent_path() / "common" / fileName;
    }
    return readRegularFile(file.native());
}

} // namespace ravelin
