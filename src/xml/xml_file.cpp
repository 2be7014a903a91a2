// The file edge of the XML library: reading a whole file into the document's arena and replacing
// a file atomically on save.

#include "xml_arena.h"
#include "xml_document.h"
#include "xml_parser.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace ravelin {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now and reports whether the close succeeded (a late write error can show here).
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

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

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t put = ::write(fd, data.data(), data.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// A new file beside target, with a name no other writer uses.
int createTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary) {
    std::random_device seed;
    std::mt19937 generator(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target;
        temporary += "." + std::to_string(generator() % 1000000000u) + ".tmp";
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// A save through a symbolic link replaces the file the link points to, not the link.
std::filesystem::path resolveTarget(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        const auto resolved = std::filesystem::canonical(path, error);
        if (!error) {
            return resolved;
        }
    }
    return path;
}

} // namespace

XmlResult XmlCtlDocument::ParseText(std::string_view text) {
    Clear();
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        text = text.substr(0, nul);
    }
    XmlResult result;
    try {
        if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
            throw std::bad_alloc();
        }
        // The tree keeps pointing into its source, so the source moves into the arena first.
        const XmlString source = m_arena->copy(text);
        XmlParser parser(*this, source.view());
        result.status = parser.parse();
        if (!result.ok()) {
            xmlPosition(source.view(), parser.errorOffset(), result.line, result.column);
        }
    } catch (const std::bad_alloc&) {
        result = XmlResult{xmlstatus::kAllocMemory, 0, 0};
    }
    return result;
}

XmlResult XmlCtlDocument::LoadFile(const std::filesystem::path& path) {
    Clear();
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        return XmlResult{xmlStatusFromErrno(errno), 0, 0};
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return XmlResult{xmlStatusFromErrno(errno), 0, 0};
    }
    if (S_ISDIR(info.st_mode)) {
        return XmlResult{xmlstatus::kFileAuxError, 0, 0};
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size >= std::numeric_limits<std::uint32_t>::max()) {
        return XmlResult{xmlstatus::kAllocMemory, 0, 0};
    }
    char* buffer = nullptr;
    try {
        buffer = static_cast<char*>(m_arena->allocate(size + 1, 1));
    } catch (const std::bad_alloc&) {
        return XmlResult{xmlstatus::kAllocMemory, 0, 0};
    }
    if (readAll(file.get(), buffer, size) != size) {
        return XmlResult{xmlstatus::kFileRead, 0, 0};
    }
    buffer[size] = '\0';
    file.close();
    const std::string_view source(buffer, std::strlen(buffer));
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

int XmlCtlDocument::SaveFile(const std::filesystem::path& path) const {
    std::string text;
    try {
        text = toText();
    } catch (const std::bad_alloc&) {
        return xmlstatus::kAllocMemory;
    }
    const std::filesystem::path target = resolveTarget(path);
    // Replacing by rename would bypass a read-only file's protection, so honour it first.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) {
        return xmlStatusFromErrno(errno);
    }
    std::filesystem::path temporary;
    FileDescriptor file(createTemporaryBeside(target, temporary));
    if (file.get() < 0) {
        return xmlStatusFromErrno(errno);
    }
    struct stat previous {};
    if (::stat(target.c_str(), &previous) == 0) {
        // The new file keeps the permissions of the one it replaces.
        ::fchmod(file.get(), previous.st_mode & 07777);
    }
    const bool written = writeAll(file.get(), text) && ::fsync(file.get()) == 0;
    if (!file.close() || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return xmlstatus::kFileWrite;
    }
    return xmlstatus::kOk;
}

} // namespace ravelin
