#include "platform/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ravelin {

OpenedFile openRegularFile(const std::string& utf8Path, std::uint64_t maxBytes) {
    OpenedFile opened;
    // O_NONBLOCK keeps open from waiting for a writer on a named pipe; the type check below
    // refuses the pipe before anything is read from it.
    opened.fd.reset(::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (!opened.fd.valid() || ::fstat(opened.fd.get(), &info) != 0) {
        opened.error = errno;
        opened.refusal = OpenRefusal::SystemError;
        opened.fd.reset();
        return opened;
    }
    opened.size = static_cast<std::uint64_t>(info.st_size);
    if (!S_ISREG(info.st_mode)) {
        opened.refusal = OpenRefusal::NotRegularFile;
    } else if (opened.size > maxBytes) {
        opened.refusal = OpenRefusal::TooLarge;
    } else if (const int flags = ::fcntl(opened.fd.get(), F_GETFL);
               flags < 0 || ::fcntl(opened.fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        opened.error = errno;
        opened.refusal = OpenRefusal::SystemError;
    }
    if (!opened.ok()) {
        opened.fd.reset();
    }
    return opened;
}

std::optional<std::string> readRegularFile(const std::string& utf8Path, std::uint64_t maxBytes) {
    const OpenedFile opened = openRegularFile(utf8Path, maxBytes);
    if (!opened.ok()) {
        return std::nullopt;
    }
    // Sized by the file, with one byte more so that a file that grew since is noticed and
    // read on to its end, no further than maxBytes.
    std::string text(static_cast<std::size_t>(opened.size) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == text.size()) {
            text.resize(length * 2);
        }
        const ssize_t got = ::read(opened.fd.get(), text.data() + length, text.size() - length);
        if (got > 0) {
            length += static_cast<std::size_t>(got);
            if (length > maxBytes) {
                return std::nullopt;
            }
        } else if (got == 0) {
            text.resize(length);
            return text;
        } else if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

} // namespace ravelin
