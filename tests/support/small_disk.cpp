/*
 * Gives tests a disk that fills up: a size-limited tmpfs mounted over a folder inside a mount
 * namespace private to the process. The mount needs three steps in order: leave the shared
 * namespace, make / recursively private so nothing propagates back, then mount tmpfs with the size
 * limit. smallDiskPossible tries this in a forked child, so the caller's own namespace stays
 * unchanged.
 */
#include "support/small_disk.h"

#include "support/temporary_folder.h"

#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ravelin {

bool mountSmallDisk(const std::filesystem::path& folder, std::size_t bytes) {
    if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    // Keep the mount from propagating back to the host's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return false;
    }
    // Example: bytes = 65536 gives "size=65536,mode=0777"; mode 0777 lets any user write there.
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    return ::mount("ravelin-test", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

bool smallDiskPossible() {
    const TemporaryFolder folder;
    // The child does the mount and leaves with _exit, which skips the child's copy of the folder's
    // destructor; the parent removes the folder.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(mountSmallDisk(folder.path(), 64 * 1024) ? 0 : 1);
    }
    int status = 0;
    // True only if the fork worked and the child exited normally with 0.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace ravelin
