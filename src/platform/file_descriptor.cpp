/*
 * Implements descriptor closing and a complete write. close() reports failure as an errno value,
 * while reset() ignores it.
 */
#include "platform/file_descriptor.h"

#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace ravelin {

int FileDescriptor::close() {
    const int result = m_fd >= 0 ? ::close(m_fd) : 0;
    m_fd = -1;
    // errno is read only when close failed, so success always gives 0.
    return result == 0 ? 0 : errno;
}

void FileDescriptor::reset(int fd) {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
}

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes would loop forever, so it ends the loop and is reported as ENOSPC.
        if (written <= 0) {
            return written < 0 ? errno : ENOSPC;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

} // namespace ravelin
