/*
 * Creates a uniquely named folder under the system temporary folder with mkdtemp, writes files
 * into it and removes it with all its contents on destruction.
 */
#include "support/temporary_folder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ravelin {

TemporaryFolder::TemporaryFolder() {
    const std::string pattern = (std::filesystem::temp_directory_path() / "ravelin-test-XXXXXX");
    // mkdtemp replaces the six X characters in place, so it needs a writable, NUL-terminated
    // buffer rather than the const string.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    m_path = name.data();
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind.
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TemporaryFolder::write(const std::filesystem::path& relative,
                                             std::string_view bytes) const {
    const auto file = m_path / relative;
    std::filesystem::create_directories(file.parent_path());
    // Truncates any existing file; binary mode writes the bytes without newline translation.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

} // namespace ravelin
