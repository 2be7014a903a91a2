#pragma once

// A network of the test's own: network and mount namespaces of a child process, with nothing but
// the loopback interface. Servers may listen there on well-known ports (465, 995, 53) without
// touching the host's, and files such as /etc/resolv.conf may be replaced for the child alone.

#include <filesystem>

namespace ravelin {

// Moves this process into new network and mount namespaces (as root; otherwise inside a user
// namespace of its own, where it is root), brings the loopback interface up and lets every user
// listen on ports below 1024 there. False when the
// system does not permit it. There is no way back, so call it only in a child process (a death
// test's statement), before it starts any thread.
bool enterPrivateNetwork();

// Whether enterPrivateNetwork works here, tried in a short-lived child process.
bool privateNetworkPossible();

// Mounts file over target, for this process's mount namespace alone (after
// enterPrivateNetwork). False when that fails.
bool mountOver(const std::filesystem::path& file, const std::filesystem::path& target);

} // namespace ravelin
