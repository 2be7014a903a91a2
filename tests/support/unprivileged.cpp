/*
 * Runs test code as an unprivileged user in a forked child. The user and group come from the
 * passwd entry "nobody", or 65534 when there is none. When root, the child drops rights before
 * running body: supplementary groups are cleared and the group ids set before the user ids,
 * because once the user ids are no longer root the process may not change groups. body's result
 * travels back as the exit code, and 255 is kept to mean failure.
 */
#include "support/unprivileged.h"

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ravelin {

namespace {

constexpr id_t kNobody = 65534;

const passwd* nobody() {
    return ::getpwnam("nobody");
}

bool dropRights() {
    // A non-root process has no rights to drop, so body runs as the current user.
    if (::geteuid() != 0) {
        return true;
    }
    const gid_t group = unprivilegedGid();
    const uid_t user = unprivilegedUid();
    return ::setgroups(0, nullptr) == 0 && ::setresgid(group, group, group) == 0 &&
           ::setresuid(user, user, user) == 0;
}

} // namespace

uid_t unprivilegedUid() {
    const passwd* entry = nobody();
    return entry ? entry->pw_uid : kNobody;
}

gid_t unprivilegedGid() {
    const passwd* entry = nobody();
    return entry ? entry->pw_gid : kNobody;
}

int runUnprivileged(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        // _exit: the child must not run the parent's exit handlers or flush its streams twice.
        ::_exit(dropRights() ? body() & 0xFF : 255);
    }
    int status = 0;
    pid_t waited = 0;
    do {
        // Retries a wait that a signal interrupted.
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // Death by a signal, a failed wait and exit code 255 all become -1.
    if (waited < 0 || !WIFEXITED(status) || WEXITSTATUS(status) == 255) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace ravelin
