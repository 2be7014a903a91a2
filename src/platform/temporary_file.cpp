#include "platform/temporary_file.h"

#include "platform/cp1252.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace ravelin {

std::filesystem::path createTemporaryFile(const std::filesystem::path& folder,
                                          std::string_view prefix, std::error_code& error) {
    if (prefix.find('/') != std::string_view::npos) {
        error = std::make_error_code(std::errc::invalid_argument);
        return {};
    }
    const std::string pattern = (folder / pathFromCp1252(prefix)).string() + "XXXXXX.tmp";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkstemps opens with O_CREAT | O_EXCL and mode 0600.
    const int fd = ::mkstemps(buffer.data(), 4);
    if (fd < 0) {
        error = std::error_code(errno, std::generic_category());
        return {};
    }
    ::close(fd);
    error.clear();
    return std::filesystem::path(buffer.data());
}

} // namespace ravelin
