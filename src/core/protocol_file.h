#pragma once

// An object's protocol file: a plain log of what the object did, written as raw Windows-1252
// bytes with "\r\n" line ends whatever the run's info level. The object operations that open,
// write and close it live in object.h; this is the file itself.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace ravelin {

// Longest catalogue text of one protocol line.
inline constexpr std::size_t kMaxProtocolText = 1999;

class ProtocolFile {
public:
    // Creates the file's folder and any missing parents and opens the file from empty (an
    // existing file is replaced). Null, with error set, when that fails. The caller owns it.
    static std::unique_ptr<ProtocolFile> create(const std::filesystem::path& path,
                                                std::error_code& error);

    // Only create() can make the key.
    class Key {
        friend class ProtocolFile;
        explicit Key() = default;
    };
    ProtocolFile(Key, std::FILE* file) : m_file(file) {}

    // Writes "<time> <text>\r\n" and hands it to the system at once, so the file can be read
    // while the run goes on.
    void writeLine(std::string_view time, std::string_view text);
    void writeEmptyLine();

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    void write(std::string_view bytes);

    std::unique_ptr<std::FILE, Closer> m_file;
};

} // namespace ravelin
