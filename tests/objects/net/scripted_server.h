#pragma once

// A server on 127.0.0.1 that plays a script on the connections it accepts, for what a real
// server will not do: stay silent, send a line without end, reset the connection half way.

#include <functional>
#include <stop_token>
#include <string_view>
#include <thread>

namespace ravelin {

class ScriptedServer {
public:
    // script gets the accepted socket and a token that is set when the server goes; the socket
    // is closed after the script returns.
    using Script = std::function<void(int fd, std::stop_token stop)>;
    explicit ScriptedServer(Script script);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return m_port; }

    // Helpers for scripts.
    static void sendAll(int fd, std::string_view bytes);
    // Waits until the peer closes or stop is set.
    static void waitForClose(int fd, std::stop_token stop);
    // Ends the connection with a reset instead of an orderly close.
    static void reset(int fd);

private:
    int m_listener = -1;
    int m_port = 0;
    std::jthread m_thread;
};

} // namespace ravelin
