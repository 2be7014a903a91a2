#include "platform/atomic_file.h"

#include "platform/temporary_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ravelin {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

// Saving through a symbolic link replaces the file it points to and keeps the link.
std::filesystem::path resolveSymlink(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        auto resolved = std::filesystem::canonical(path, error);
        if (!error) {
            return resolved;
        }
    }
    return path;
}

// Without this the rename itself may be lost in a crash even though the data is on disk.
void syncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Copies the whole of from, read from its start, to to at its start; returns 0 or an errno.
int copyContent(int from, int to) {
    if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0) {
        return errno;
    }
    std::string chunk(kBufferBytes, '\0');
    for (;;) {
        const ssize_t got = ::read(from, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got < 0 ? errno : 0;
        }
        if (const int failure = writeAll(to, {chunk.data(), static_cast<std::size_t>(got)})) {
            return failure;
        }
    }
}

} // namespace

FileReplacement::FileReplacement(const std::filesystem::path& target)
    : m_target(resolveSymlink(target)) {
    struct stat info {};
    if (::stat(m_target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            fail(EINVAL);
            return;
        }
        m_exists = true;
        m_inPlace = info.st_nlink > 1;
        m_owner = info.st_uid;
        m_group = info.st_gid;
        m_mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        fail(errno);
        return;
    }
    // The temporary files that writers killed half way left beside the target go first.
    removeTemporaryDebris(m_target.parent_path());
    m_temp = createTemporaryFile(m_target.parent_path(), m_error);
    if (!m_error) {
        m_file.reset(::open(m_temp.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC));
        if (!m_file.valid()) {
            fail(errno);
        }
    }
    m_buffer.reserve(kBufferBytes);
}

FileReplacement::~FileReplacement() {
    discard();
}

void FileReplacement::fail(int errnoValue) {
    if (!m_error) {
        m_error = std::error_code(errnoValue, std::generic_category());
    }
    discard();
}

void FileReplacement::discard() {
    m_file.reset();
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

void FileReplacement::write(std::string_view bytes) {
    if (!ok()) {
        return;
    }
    if (m_buffer.size() + bytes.size() > kBufferBytes) {
        flush();
    }
    if (bytes.size() >= kBufferBytes) {
        if (const int failure = writeAll(m_file.get(), bytes); ok() && failure != 0) {
            fail(failure);
        }
    } else {
        m_buffer.append(bytes);
    }
}

void FileReplacement::flush() {
    if (ok() && !m_buffer.empty()) {
        if (const int failure = writeAll(m_file.get(), m_buffer)) {
            fail(failure);
        }
    }
    m_buffer.clear();
}

bool FileReplacement::commit() {
    flush();
    if (ok() && !m_inPlace && !giveOwnerAndMode()) {
        m_inPlace = true; // rewriting in place keeps what the new file could not be given
    }
    if (ok()) {
        const bool done = m_inPlace ? rewriteInPlace() : renameIntoPlace();
        discard();
        return done && ok();
    }
    return false;
}

// Gives the temporary file the target's owner, group and mode. False when the owner or group
// cannot be given (only the superuser may give a file away); other failures end the replacement.
bool FileReplacement::giveOwnerAndMode() {
    struct stat info {};
    if (::fstat(m_file.get(), &info) != 0) {
        fail(errno);
        return true;
    }
    if (m_exists && (info.st_uid != m_owner || info.st_gid != m_group) &&
        ::fchown(m_file.get(), m_owner, m_group) != 0) {
        return false;
    }
    // After fchown, which clears the set-user-id and set-group-id bits.
    if (::fchmod(m_file.get(), m_mode) != 0) {
        fail(errno);
    }
    return true;
}

bool FileReplacement::renameIntoPlace() {
    if (::fsync(m_file.get()) != 0) {
        fail(errno);
        return false;
    }
    if (const int closing = m_file.close(); closing != 0) {
        fail(closing);
        return false;
    }
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        fail(errno);
        return false;
    }
    m_temp.clear();
    syncFolder(m_target.parent_path());
    return true;
}

// The complete new content waits in the temporary file, so a failure to fill it never reaches the
// target; reserving the space first keeps a full disk from stopping the copy half way.
bool FileReplacement::rewriteInPlace() {
    FileDescriptor target(::open(m_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (!target.valid() || ::fstat(target.get(), &info) != 0) {
        fail(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        fail(EINVAL);
        return false;
    }
    const off_t size = ::lseek(m_file.get(), 0, SEEK_END);
    if (size > 0 && ::fallocate(target.get(), FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
        errno != EOPNOTSUPP) {
        fail(errno);
        return false;
    }
    int failure = copyContent(m_file.get(), target.get());
    if (failure == 0 && (::ftruncate(target.get(), size) != 0 || ::fsync(target.get()) != 0)) {
        failure = errno;
    }
    if (const int closing = target.close(); failure == 0) {
        failure = closing;
    }
    if (failure != 0) {
        fail(failure);
        return false;
    }
    return true;
}

bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                           std::error_code& error) {
    FileReplacement replacement(target);
    replacement.write(bytes);
    const bool done = replacement.commit();
    error = replacement.error();
    return done;
}

} // namespace ravelin
