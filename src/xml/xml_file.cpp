// The file edge of the XML library: reading a whole file into the document's arena and replacing
// a file atomically on save.

#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "xml/xml_arena.h"
#include "xml/xml_document.h"
#include "xml/xml_parser.h"
#include "xml/xml_writer.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace ravelin {

namespace {

// Reads exactly size bytes unless the file ends early or fails; returns the count read.
std::size_t readAll(int fd, char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// Failures to create the file keep the statuses of opening one; anything later is a write error.
int saveStatusFromErrno(int error) {
    const int status = xmlStatusFromErrno(error);
    return status == xmlstatus::kFileAuxError ? xmlstatus::kFileWrite : status;
}

} // namespace

XmlResult XmlCtlDocument::ParseText(std::string_view text) {
    Clear();
    text = text.substr(0, text.find('\0'));
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        return XmlResult{xmlstatus::kAllocMemory, 0, 0};
    }
    try {
        // The tree keeps pointing into its source, so the source moves into the arena first.
        return parseSource(m_arena->copy(text).view());
    } catch (const std::bad_alloc&) {
        return XmlResult{xmlstatus::kAllocMemory, 0, 0};
    }
}

XmlResult XmlCtlDocument::parseSource(std::string_view source) {
    // Texts in the tree have 32-bit lengths; a longer source fails as LoadFile fails it.
    if (source.size() >= std::numeric_limits<std::uint32_t>::max()) {
        return XmlResult{xmlstatus::kAllocMemory, 0, 0};
    }
    XmlResult result;
    try {
        XmlParser parser(*this, source);
        result.status = parser.parse();
        if (!result.ok()) {
            xmlPosition(source, parser.errorOffset(), result.line, result.column);
        }
    } catch (const std::bad_alloc&) {
        result = XmlResult{xmlstatus::kAllocMemory, 0, 0};
    }
    return result;
}

XmlResult XmlCtlDocument::LoadFile(const std::filesystem::path& path) {
    Clear();
    OpenedFile file = openRegularFile(path.native(), kMaxXmlFileBytes);
    switch (file.refusal) {
    case OpenRefusal::None:
        break;
    case OpenRefusal::SystemError:
        return XmlResult{xmlStatusFromErrno(file.error), 0, 0};
    case OpenRefusal::NotRegularFile:
        return XmlResult{xmlstatus::kFileAuxError, 0, 0};
    case OpenRefusal::TooLarge:
        return XmlResult{xmlstatus::kFileTooLarge, 0, 0};
    }
    const auto size = static_cast<std::size_t>(file.size);
    char* buffer = nullptr;
    try {
        buffer = static_cast<char*>(m_arena->allocate(size + 1, 1));
    } catch (const std::bad_alloc&) {
        return XmlResult{xmlstatus::kAllocMemory, 0, 0};
    }
    if (readAll(file.fd.get(), buffer, size) != size) {
        return XmlResult{xmlstatus::kFileRead, 0, 0};
    }
    buffer[size] = '\0';
    file.fd.close();
    return parseSource(std::string_view(buffer, std::strlen(buffer)));
}

int XmlCtlDocument::SaveFile(const std::filesystem::path& path) const {
    // Replacing by rename would bypass a read-only file's protection, so honour it first.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
        return xmlStatusFromErrno(errno);
    }
    FileReplacement file(path);
    try {
        XmlWriter(m_encoding, [&file](std::string_view piece) {
            file.write(piece);
            return file.ok();
        }).write(*m_root);
    } catch (const std::bad_alloc&) {
        return xmlstatus::kAllocMemory;
    }
    if (!file.commit()) {
        return saveStatusFromErrno(file.error().value());
    }
    return xmlstatus::kOk;
}

} // namespace ravelin
