#pragma once

// A fresh, empty folder under the system's temporary folder, removed with everything in it when
// the object goes.

#include <filesystem>
#include <string_view>

namespace ravelin {

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Writes bytes to the file at relative (creating its folders) and returns its full path.
    std::filesystem::path write(const std::filesystem::path& relative,
                                std::string_view bytes) const;

private:
    std::filesystem::path m_path;
};

} // namespace ravelin
