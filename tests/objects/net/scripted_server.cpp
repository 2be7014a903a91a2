#include "objects/net/scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ravelin {

ScriptedServer::ScriptedServer(Script script) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port stays zero from the value-initialised struct, so bind lets the kernel pick a port,
    // which getsockname then reads back into address.
    socklen_t length = sizeof address;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 8);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::jthread([this, script = std::move(script)](std::stop_token stop) {
        while (!stop.stop_requested()) {
            pollfd entry{m_listener, POLLIN, 0};
            // The 50 ms timeout bounds how long a stop request goes unseen while no client
            // connects.
            if (::poll(&entry, 1, 50) <= 0) {
                continue;
            }
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                script(fd, stop);
                ::close(fd);
            }
        }
    });
}

ScriptedServer::~ScriptedServer() {
    m_thread.request_stop();
    m_thread.join();
    ::close(m_listener);
}

void ScriptedServer::sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

void ScriptedServer::waitForClose(int fd, std::stop_token stop) {
    char buffer[4096];
    while (!stop.stop_requested()) {
        pollfd entry{fd, POLLIN, 0};
        // A recv of zero or less means the peer closed or the connection failed; either ends the
        // wait.
        if (::poll(&entry, 1, 50) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0) {
            return;
        }
    }
}

void ScriptedServer::reset(int fd) {
    // Linger on with a zero timeout makes the later close send a reset and drop unsent data.
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

} // namespace ravelin
