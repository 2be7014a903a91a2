#include "objects/files/file_copy.h"

#include "objects/files/file_set.h"
#include "platform/cp1252.h"
#include "platform/file_descriptor.h"
#include "platform/regular_file.h"
#include "platform/temporary_file.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ravelin {

namespace {

bool isFolder(std::string_view path) {
    struct stat info {};
    return stat(std::string(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isTopLevel(std::string_view folder) {
    return folder.size() <= 2 || folderOf(folder).empty();
}

// The temporary names of this process's copies under way. Never destroyed, because workers that
// were let go may still use it while the process ends.
class UnfinishedCopies {
public:
    static UnfinishedCopies& instance() {
        static auto* copies = new UnfinishedCopies;
        return *copies;
    }
    void add(const std::string& path) {
        const std::lock_guard lock(m_mutex);
        if (!m_atExit) {
            m_atExit = std::atexit([] { UnfinishedCopies::instance().removeAll(); }) == 0;
        }
        m_paths.insert(path);
    }
    void remove(const std::string& path) {
        const std::lock_guard lock(m_mutex);
        m_paths.erase(path);
    }
    void removeAll() {
        const std::lock_guard lock(m_mutex);
        for (const std::string& path : m_paths) {
            unlink(path.c_str());
        }
        m_paths.clear();
    }

private:
    std::mutex m_mutex;
    std::set<std::string> m_paths;
    bool m_atExit = false;
};

int copyByReadWrite(int in, int out, const ByteProgress& progress) {
    thread_local std::vector<char> buffer(256 * 1024);
    std::uint64_t total = 0;
    std::uint64_t nextReport = kProgressPiece;
    while (true) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got == 0) {
            if (progress) {
                progress(total);
            }
            return 0;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (const int error =
                writeAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(got)));
            error != 0) {
            return error;
        }
        total += static_cast<std::uint64_t>(got);
        if (progress && total >= nextReport) {
            progress(total);
            nextReport = total + kProgressPiece;
        }
    }
}

bool rangeCopyUnsupported(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
           error == EPERM || error == EBADF;
}

// The kernel copies in place (and may share extents) where it can; other file systems get the
// plain loop. Stops at the size the source had when opened, which spares the call that would
// only report the end of a small file. Someone watching gets the data in pieces small enough to
// see it move.
int copyData(int in, int out, off_t size, const ByteProgress& progress) {
    const std::size_t piece = progress ? kProgressPiece : std::size_t{1} << 30;
    bool copiedAny = false;
    off_t total = 0;
    while (!copiedAny || total < size) {
        const ssize_t copied = copy_file_range(in, nullptr, out, nullptr, piece, 0);
        if (copied > 0) {
            copiedAny = true;
            total += copied;
            if (progress) {
                progress(static_cast<std::uint64_t>(total));
            }
            continue;
        }
        if (copied == 0) {
            // Some file systems report no data for files that have some; read those.
            return copiedAny || size == 0 ? 0 : copyByReadWrite(in, out, progress);
        }
        if (errno == EINTR) {
            continue;
        }
        if (!copiedAny && rangeCopyUnsupported(errno)) {
            return copyByReadWrite(in, out, progress);
        }
        return errno;
    }
    return 0;
}

// Writes the data and the source's metadata to the open new file.
int fillTarget(int in, const struct stat& source, int out, const ByteProgress& progress) {
    if (const int error = copyData(in, out, source.st_size, progress); error != 0) {
        return error;
    }
    if (fchmod(out, source.st_mode & 0777) != 0) {
        return errno;
    }
    const timespec times[2] = {source.st_atim, source.st_mtim};
    return futimens(out, times) == 0 ? 0 : errno;
}

constexpr int kCreateFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY;

bool noUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// The file a copy writes to before it has its final name: an unnamed one (path empty) or one
// under a temporary name. A copy that is not published is removed, named or not.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile() { discard(); }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Opens it in folder (a native path ending in "/"): 0 or an errno (ENOENT when the folder is
    // missing).
    int open(const std::string& folder) {
        // Unnamed files need /proc to be linked in without privileges.
        static const bool canLink = access("/proc/self/fd", X_OK) == 0;
        if (canLink) {
            m_fd.reset(::open(folder.c_str(), O_TMPFILE | kCreateFlags, 0600));
            if (m_fd.valid() || !noUnnamedFiles(errno)) {
                return m_fd.valid() ? 0 : errno;
            }
        }
        return openNamed(folder);
    }
    int fd() const { return m_fd.get(); }

    // Gives the complete file the name target (in folder); an existing file of that name is
    // replaced. 0 or an errno; the file is gone after a failure.
    int publish(const std::string& folder, const std::string& target) {
        if (m_path.empty()) {
            if (linkat(AT_FDCWD, procPath().c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
                if (const int error = m_fd.close(); error != 0) {
                    unlink(target.c_str());
                    return error;
                }
                return 0;
            }
            if (errno != EEXIST) {
                return errno;
            }
            // Replacing: the file gets a temporary name and is renamed over the old one.
            if (const int error = linkNamed(folder); error != 0) {
                return error;
            }
        }
        if (const int error = m_fd.close(); error != 0) {
            return error;
        }
        if (rename(m_path.c_str(), target.c_str()) != 0) {
            return errno;
        }
        UnfinishedCopies::instance().remove(m_path);
        m_path.clear();
        return 0;
    }

    void discard() {
        m_fd.reset();
        if (!m_path.empty()) {
            unlink(m_path.c_str());
            UnfinishedCopies::instance().remove(m_path);
            m_path.clear();
        }
    }

private:
    std::string procPath() const { return "/proc/self/fd/" + std::to_string(m_fd.get()); }

    int openNamed(const std::string& folder) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            std::string path = folder + temporaryName();
            UnfinishedCopies::instance().add(path);
            m_fd.reset(::open(path.c_str(), kCreateFlags | O_CREAT | O_EXCL, 0600));
            if (m_fd.valid()) {
                m_path = std::move(path);
                return 0;
            }
            UnfinishedCopies::instance().remove(path);
            if (errno != EEXIST) {
                return errno;
            }
        }
        return EEXIST;
    }

    int linkNamed(const std::string& folder) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            std::string path = folder + temporaryName();
            UnfinishedCopies::instance().add(path);
            if (linkat(AT_FDCWD, procPath().c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
                m_path = std::move(path);
                return 0;
            }
            UnfinishedCopies::instance().remove(path);
            if (errno != EEXIST) {
                return errno;
            }
        }
        return EEXIST;
    }

    FileDescriptor m_fd;
    std::string m_path; // the temporary name, while it has one
};

// folder with a separator at the end, ready for a name.
std::string nativeFolder(std::string_view folder) {
    std::string native = folder.empty() ? std::string(".") : std::string(folder);
    if (native.back() != '/') {
        native += '/';
    }
    return native;
}

} // namespace

int createFolderChain(std::string_view folder, int retries, std::chrono::milliseconds pause,
                      const PauseFunction& wait) {
    if (folder.empty() || isFolder(folder)) {
        return 0;
    }
    if (!isTopLevel(folder)) {
        if (const int error = createFolderChain(folderOf(folder), 0, pause, wait); error != 0) {
            return error;
        }
    }
    const std::string path(folder);
    int last = 0;
    for (int attempt = 0; attempt <= retries; ++attempt) {
        if (attempt > 0 && !wait(pause)) {
            break;
        }
        if (mkdir(path.c_str(), 0777) == 0) {
            return 0;
        }
        last = errno;
        if (last == EEXIST) {
            // Someone else may just have made it; only a file in the way is a failure.
            return isFolder(folder) ? 0 : EEXIST;
        }
    }
    return last;
}

CopyOutcome copyFileOnce(std::string_view source, std::string_view folder, std::string_view name,
                         const ByteProgress& progress) {
    // Opened without blocking: a named pipe must not hold up the worker, and a device such as
    // /dev/zero must not fill the destination.
    const OpenedFile in = openRegularFile(std::string(source));
    if (in.refusal == OpenRefusal::NotRegularFile) {
        return {kNotRegularFile, false};
    }
    struct stat info {};
    if (!in.ok() || fstat(in.fd.get(), &info) != 0) {
        return {in.ok() ? errno : in.error, false};
    }
    const std::string nativeDir = nativeFolder(folder);
    PendingFile out;
    if (const int error = out.open(nativeDir); error != 0) {
        // Creating a file fails with ENOENT only when its folder is missing.
        return {error, error == ENOENT};
    }
    int error = fillTarget(in.fd.get(), info, out.fd(), progress);
    if (error == 0) {
        error = out.publish(nativeDir, nativeDir + std::string(name));
    }
    return {error, false};
}

int copyFileRetry(std::string_view source, std::string_view folder, std::string_view name,
                  const CopyRetry& retry, const PauseFunction& pause,
                  const ByteProgress& progress) {
    bool chainCreated = false;
    int last = 0;
    for (int tries = retry.retries + 1; tries > 0;) {
        const CopyOutcome outcome = copyFileOnce(source, folder, name, progress);
        if (outcome.error == 0) {
            return 0;
        }
        last = outcome.error;
        if (outcome.pathNotFound) {
            if (const int error = createFolderChain(folder, 0, retry.pause, pause); error != 0) {
                return error;
            }
            if (!chainCreated) {
                chainCreated = true;
                continue;
            }
        }
        if (--tries > 0 && !pause(retry.pause)) {
            break;
        }
    }
    return last;
}

int placeLink(std::string_view folder, std::string_view name, const std::string& nativeTarget) {
    const std::string nativeDir = nativeFolder(folder);
    const std::string path = nativeDir + std::string(name);
    std::array<char, 4096> existing{};
    const ssize_t length = readlink(path.c_str(), existing.data(), existing.size());
    if (length >= 0 &&
        std::string_view(existing.data(), static_cast<std::size_t>(length)) == nativeTarget) {
        return 0;
    }
    // Made under a temporary name and renamed, so an existing link is replaced in one step.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string temporary = nativeDir + temporaryName();
        if (symlink(nativeTarget.c_str(), temporary.c_str()) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            return errno;
        }
        if (rename(temporary.c_str(), path.c_str()) != 0) {
            const int error = errno;
            unlink(temporary.c_str());
            return error;
        }
        return 0;
    }
    return EEXIST;
}

void removeUnfinishedCopies() {
    UnfinishedCopies::instance().removeAll();
}

std::string errorText(int error) {
    if (error == kNotRegularFile) {
        return "not a regular file";
    }
    char buffer[1024];
    const char* text = strerror_r(error, buffer, sizeof buffer);
    std::string result = utf8ToCp1252(text);
    while (!result.empty() && static_cast<unsigned char>(result.back()) < ' ') {
        result.pop_back();
    }
    return result.substr(0, 1000);
}

} // namespace ravelin
