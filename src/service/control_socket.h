#pragma once

// The job service's control socket: a stream socket named "control" in the service's runtime
// directory. A client sends one request line ("status", "start-job JOB", "reload") and reads
// the reply to the end: a first line "ok" or "error <reason>", then the reply's lines. Only
// the service's own user, root and members of the service's group are answered; the socket
// file is readable only by them as well.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

inline constexpr std::string_view kControlSocketName = "control";

// Where the control socket lives: $RUNTIME_DIRECTORY (set by the service manager, first entry),
// else "ravelin" in $XDG_RUNTIME_DIR, else /run/ravelin.
std::filesystem::path defaultRuntimeDirectory();

struct ControlReply {
    bool ok = true;
    std::string error;              // when not ok
    std::vector<std::string> lines; // without line ends
};

class ControlServer {
public:
    using Handler = std::function<ControlReply(std::string_view request)>;

    // Creates the directory (mode 0750) if needed and listens on its socket. Fails with the
    // reason in error when the path is too long, the directory cannot be made, or a service
    // already answers there; a socket left by a service that ended is replaced.
    static std::optional<ControlServer> open(const std::filesystem::path& directory,
                                             std::string& error);
    ControlServer(ControlServer&& other) noexcept;
    ControlServer& operator=(ControlServer&&) = delete;
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;
    // Closes the socket and removes its file.
    ~ControlServer();

    // Readable when a client waits.
    int descriptor() const { return m_descriptor; }
    // Answers every waiting client through handler. A client from another user is refused
    // without reaching the handler; refused says who it was (for the service's log).
    void answer(const Handler& handler, const std::function<void(std::string)>& refused);

private:
    ControlServer(int descriptor, std::filesystem::path path)
        : m_descriptor(descriptor), m_path(std::move(path)) {}
    void answerOne(int client, const Handler& handler,
                   const std::function<void(std::string)>& refused);

    int m_descriptor = -1;
    std::filesystem::path m_path;
};

// Sends request to the service whose runtime directory is given and returns its reply; a
// service that cannot be reached, or does not answer within timeout, gives an error reply saying
// why. Windows ask with a short time-out so that a stuck service cannot freeze them.
ControlReply askService(const std::filesystem::path& directory, std::string_view request,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace ravelin
