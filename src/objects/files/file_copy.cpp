#include "objects/files/file_copy.h"

#include "objects/files/file_set.h"
#include "platform/cp1252.h"
#include "platform/file_descriptor.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ravelin {

namespace {

bool isFolder(std::string_view path) {
    struct stat info {};
    return stat(pathFromCp1252(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isTopLevel(std::string_view folder) {
    return folder.size() <= 2 || folderOf(folder).empty();
}

// A name no one else uses in the destination folder; it starts with a dot so that listings
// and patterns pass over it while the copy is under way.
std::string temporaryName() {
    static std::atomic<unsigned long long> counter{0};
    static const unsigned long long seed = std::random_device{}();
    char name[48];
    std::snprintf(name, sizeof name, ".~cp%llx-%llx.tmp", seed & 0xFFFFFFFFULL,
                  counter.fetch_add(1, std::memory_order_relaxed));
    return name;
}

int copyByReadWrite(int in, int out) {
    thread_local std::vector<char> buffer(256 * 1024);
    while (true) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got == 0) {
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
    }
}

bool rangeCopyUnsupported(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
           error == EPERM || error == EBADF;
}

// The kernel copies in place (and may share extents) where it can; other file systems get the
// plain loop. Stops at the size the source had when opened, which spares the call that would
// only report the end of a small file.
int copyData(int in, int out, off_t size) {
    bool copiedAny = false;
    off_t total = 0;
    while (!copiedAny || total < size) {
        const ssize_t copied = copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
        if (copied > 0) {
            copiedAny = true;
            total += copied;
            continue;
        }
        if (copied == 0) {
            // Some file systems report no data for files that have some; read those.
            return copiedAny || size == 0 ? 0 : copyByReadWrite(in, out);
        }
        if (errno == EINTR) {
            continue;
        }
        if (!copiedAny && rangeCopyUnsupported(errno)) {
            return copyByReadWrite(in, out);
        }
        return errno;
    }
    return 0;
}

// Writes the data and the source's metadata to the open new file.
int fillTarget(int in, const struct stat& source, FileDescriptor& out) {
    if (const int error = copyData(in, out.get(), source.st_size); error != 0) {
        return error;
    }
    if (fchmod(out.get(), source.st_mode & 0777) != 0) {
        return errno;
    }
    const timespec times[2] = {source.st_atim, source.st_mtim};
    if (futimens(out.get(), times) != 0) {
        return errno;
    }
    return out.close();
}

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY;

// Opens a new file under a temporary name in folder (a native path ending in "/"); path
// receives its full name.
int openTemporary(const std::string& folder, std::string& path, FileDescriptor& out) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        path = folder + temporaryName();
        out.reset(open(path.c_str(), kCreateFlags | O_EXCL, 0600));
        if (out.valid()) {
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

// Opens the file the data goes to: path receives its full native name.
int openTarget(const std::string& folder, std::string_view name, CopyTarget target,
               std::string& path, FileDescriptor& out) {
    if (target == CopyTarget::ViaTemporaryName) {
        return openTemporary(folder, path, out);
    }
    path = folder + cp1252ToUtf8(name);
    out.reset(open(path.c_str(), kCreateFlags | O_TRUNC, 0600));
    return out.valid() ? 0 : errno;
}

// The native form of folder with a separator at the end, ready for a name.
std::string nativeFolder(std::string_view folder) {
    std::string native = folder.empty() ? std::string(".") : cp1252ToUtf8(folder);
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
    const std::filesystem::path path = pathFromCp1252(folder);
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
                         CopyTarget target) {
    const FileDescriptor in(open(cp1252ToUtf8(source).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!in.valid()) {
        return {errno, false};
    }
    struct stat info {};
    if (fstat(in.get(), &info) != 0) {
        return {errno, false};
    }
    if (S_ISDIR(info.st_mode)) {
        return {EISDIR, false};
    }
    const std::string nativeDir = nativeFolder(folder);
    std::string written;
    FileDescriptor out;
    if (const int error = openTarget(nativeDir, name, target, written, out); error != 0) {
        // Creating a file fails with ENOENT only when its folder is missing.
        return {error, error == ENOENT};
    }
    int error = fillTarget(in.get(), info, out);
    if (error == 0 && target == CopyTarget::ViaTemporaryName &&
        rename(written.c_str(), (nativeDir + cp1252ToUtf8(name)).c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        out.reset();
        unlink(written.c_str());
    }
    return {error, false};
}

int copyFileRetry(std::string_view source, std::string_view folder, std::string_view name,
                  const CopyRetry& retry, const PauseFunction& pause, CopyTarget target) {
    bool chainCreated = false;
    int last = 0;
    for (int tries = retry.retries + 1; tries > 0;) {
        const CopyOutcome outcome = copyFileOnce(source, folder, name, target);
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

std::string errorText(int error) {
    char buffer[1024];
    const char* text = strerror_r(error, buffer, sizeof buffer);
    std::string result = utf8ToCp1252(text);
    while (!result.empty() && static_cast<unsigned char>(result.back()) < ' ') {
        result.pop_back();
    }
    return result.substr(0, 1000);
}

} // namespace ravelin
