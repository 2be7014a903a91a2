#pragma once

// An open POSIX file descriptor owned for its scope, and the write loop every writer needs.

#include <string_view>

namespace ravelin {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        reset(other.release());
        return *this;
    }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now and returns what close said as an errno value (0 for success): a full disk may
    // only show here.
    int close();
    // Closes the descriptor held so far (ignoring errors) and takes fd.
    void reset(int fd = -1);
    // Gives up ownership: the caller closes the result.
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Writes all of bytes, retrying interrupted and partial writes. Returns 0, or the errno of the
// failure (ENOSPC when the system accepted nothing without saying why).
int writeAll(int fd, std::string_view bytes);

} // namespace ravelin
