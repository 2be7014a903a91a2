#include "platform/atomic_file.h"

#include "platform/cp1252.h"
#include "platform/file_descriptor.h"
#include "platform/temporary_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ravelin {
namespace {

std::error_code lastErrno() {
    return {errno, std::generic_category()};
}

mode_t modeFor(const std::filesystem::path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        return info.st_mode & 07777;
    }
    return 0644;
}

bool fillTemporary(const std::filesystem::path& temp, const std::filesystem::path& target,
                   std::string_view bytes, std::error_code& error) {
    FileDescriptor file(::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (!file.valid()) {
        error = lastErrno();
        return false;
    }
    int failure = writeAll(file.get(), bytes);
    if (failure == 0 && (::fchmod(file.get(), modeFor(target)) != 0 || ::fsync(file.get()) != 0)) {
        failure = errno;
    }
    if (const int closing = file.close(); failure == 0) {
        failure = closing;
    }
    error = failure == 0 ? std::error_code() : std::error_code(failure, std::generic_category());
    return failure == 0;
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

} // namespace

bool replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           std::error_code& error) {
    const auto target = resolveSymlink(path);
    const auto folder = target.parent_path();
    // A hidden name beside the target: ".<name>.XXXXXX.tmp".
    std::string prefix(1, '.');
    prefix.append(cp1252FromPath(target.filename())).push_back('.');
    const auto temp = createTemporaryFile(folder, prefix, error);
    if (error) {
        return false;
    }
    if (!fillTemporary(temp, target, bytes, error) || ::rename(temp.c_str(), target.c_str()) != 0) {
        if (!error) {
            error = lastErrno();
        }
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(folder);
    error.clear();
    return true;
}

} // namespace ravelin
