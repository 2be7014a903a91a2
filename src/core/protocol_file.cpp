#include "core/protocol_file.h"

#include "platform/control_escape.h"

#include <cerrno>

namespace ravelin {

std::unique_ptr<ProtocolFile> ProtocolFile::create(const std::filesystem::path& path,
                                                   std::error_code& error) {
    error.clear();
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            return nullptr;
        }
    }
    // Binary mode: the lines carry their own "\r\n".
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = std::error_code(errno, std::generic_category());
        return nullptr;
    }
    return std::make_unique<ProtocolFile>(Key(), file);
}

void ProtocolFile::write(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), m_file.get());
}

void ProtocolFile::writeLine(std::string_view time, std::string_view text) {
    std::string line;
    line.reserve(time.size() + text.size() + 3);
    // A name or value holding a line break must not forge a line of its own.
    line.append(time).append(" ").append(escapeControls(text)).append("\r\n");
    write(line);
    std::fflush(m_file.get());
}

void ProtocolFile::writeEmptyLine() {
    write("\r\n");
    std::fflush(m_file.get());
}

} // namespace ravelin
