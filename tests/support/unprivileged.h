#pragma once

// Permission failures cannot be shown as root, which every access check lets through, and CI runs
// as root. Such tests run their subject in a child process that has dropped to an unprivileged
// user.

#include <functional>
#include <sys/types.h>

namespace ravelin {

// The user and group the child runs as when this process is root: "nobody", or 65534.
uid_t unprivilegedUid();
gid_t unprivilegedGid();

// Runs body in a forked child, as unprivilegedUid() when this process is root and as the current
// user otherwise, and returns body's result (0 to 254), or -1 when the child could not be started
// or could not drop its rights. body must not use test assertions: they would run in the child.
int runUnprivileged(const std::function<int()>& body);

} // namespace ravelin
