/*
 * Gives the calling process an isolated network. If it is not root, it first unshares a user
 * namespace that maps its own uid and gid to 0. It then unshares network and mount namespaces,
 * makes all mounts private, sets the loopback interface up and sets the unprivileged port floor to
 * 0. privateNetworkPossible runs that same sequence in a forked child and only reads its exit
 * status, so the caller's namespaces stay as they were; mountOver bind-mounts one file over
 * another.
 */
#include "support/private_network.h"

#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ravelin {

namespace {

// Opens without O_CREAT, so it only writes files that already exist, as the /proc entries do; a
// short write counts as failure.
bool writeFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Without root, a user namespace gives the rights the other namespaces need, inside it only.
bool becomeRootInOwnUserNamespace() {
    // The ids are read before unshare, because inside the new namespace they are unmapped until
    // the maps are written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    // An unprivileged process must deny setgroups before it may write gid_map; each map "0 id 1"
    // maps just its own id to 0.
    return ::unshare(CLONE_NEWUSER) == 0 && writeFile("/proc/self/setgroups", "deny") &&
           writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

bool bringLoopbackUp() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    ifreq request{};
    // Copying at most IFNAMSIZ - 1 bytes leaves the last byte as the zero of the value-initialised
    // ifreq.
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // The flags are read first and IFF_UP is added to them, so the interface's other flags are
    // kept.
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    ok = ok && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool enterPrivateNetwork() {
    // Root already has the rights; anyone else gets them only inside a user namespace of their
    // own.
    if (::geteuid() != 0 && !becomeRootInOwnUserNamespace()) {
        return false;
    }
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) {
        return false;
    }
    // Keep the mounts that follow from propagating back to the host's namespace. Servers that
    // drop their rights may listen on the well-known ports of this network.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 && bringLoopbackUp() &&
           writeFile("/proc/sys/net/ipv4/ip_unprivileged_port_start", "0");
}

bool privateNetworkPossible() {
    // The child exits with _exit, so it runs none of the parent's exit handlers or stdio flushes.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(enterPrivateNetwork() ? 0 : 1);
    }
    int status = 0;
    // child > 0 covers a failed fork; a failure in the child or its death by a signal both give
    // false.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

bool mountOver(const std::filesystem::path& file, const std::filesystem::path& target) {
    return ::mount(file.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

} // namespace ravelin
