/*
 * Serves the job service's control socket on a Unix stream socket, and also asks it as a client.
 * open makes the runtime directory, refuses when another service answers there, and binds a fresh
 * socket. The service calls answer when the descriptor is readable, and answerOne then reads one
 * request line, checks the peer's credentials, passes the line to the handler and writes "ok" or
 * "error ..." followed by the reply lines. askService sends one line, reads until the server
 * closes, and splits the text back into a ControlReply.
 */
#include "service/control_socket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace ravelin {

namespace {

// Reading stops once this many bytes are held; each read takes up to 4096 bytes, so the text held
// can end somewhat past this size.
constexpr std::size_t kLongestRequest = 1024;
constexpr std::size_t kLongestReply = 16 * 1024 * 1024;
constexpr timeval kClientTimeout{1, 0}; // a client that says nothing does not hold the loop

std::string errorText(int error) {
    return std::system_category().message(error);
}

// The socket's address, or nullopt when the path does not fit.
std::optional<sockaddr_un> addressOf(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // sun_path also needs room for the terminating zero, so a path exactly its size is refused
    // too.
    if (text.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

bool connectTo(int descriptor, const sockaddr_un& address) {
    return ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

void setTimeouts(int descriptor, const timeval& timeout) {
    ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

bool writeAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::send(descriptor, text.data(), text.size(), MSG_NOSIGNAL);
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Reads up to limit bytes, until stop is found or the other end closes.
std::string readUntil(int descriptor, std::size_t limit, char stop) {
    std::string text;
    char buffer[4096];
    while (text.size() < limit) {
        const ssize_t got = ::recv(descriptor, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        if (stop != '\0' && text.find(stop) != std::string::npos) {
            break;
        }
    }
    return text;
}

} // namespace

std::filesystem::path defaultRuntimeDirectory() {
    // The variable may list several directories separated by colons; "/run/a:/run/b" gives /run/a.
    if (const char* runtime = std::getenv("RUNTIME_DIRECTORY"); runtime && *runtime) {
        const std::string_view first(runtime, std::strcspn(runtime, ":"));
        return std::filesystem::path(first);
    }
    // Only an absolute value is taken; an empty or relative one falls through to /run/ravelin.
    if (const char* user = std::getenv("XDG_RUNTIME_DIR"); user && *user == '/') {
        return std::filesystem::path(user) / "ravelin";
    }
    return "/run/ravelin";
}

std::optional<ControlServer> ControlServer::open(const std::filesystem::path& directory,
                                                 std::string& error) {
    const std::filesystem::path path = directory / kControlSocketName;
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address) {
        error = "the socket path " + path.string() + " is too long";
        return std::nullopt;
    }
    // An existing directory is used as it stands; its mode is left unchanged.
    if (::mkdir(directory.c_str(), 0750) != 0 && errno != EEXIST) {
        error = "cannot make " + directory.string() + ": " + errorText(errno);
        return std::nullopt;
    }
    // The socket is non-blocking so that accept4 in answer returns an error once no client is
    // queued, instead of waiting.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        error = "cannot make a socket: " + errorText(errno);
        return std::nullopt;
    }
    // A socket file that nobody answers on is left over from a service that ended.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A failed connection counts as no answer, and so does a probe socket that could not be made;
    // either way the old file is replaced.
    const bool answered = probe >= 0 && connectTo(probe, *address);
    if (probe >= 0) {
        ::close(probe);
    }
    if (answered) {
        ::close(descriptor);
        error = "a service already answers on " + path.string();
        return std::nullopt;
    }
    ::unlink(path.c_str());
    // Group and user only, from the moment the file exists.
    const mode_t previousMask = ::umask(0117);
    // umask 0117 clears execute for user and group and every bit for others, so the socket file is
    // created with mode 0660.
    const bool bound =
        ::bind(descriptor, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0;
    // errno is kept before umask runs so the message names the bind failure; when bind worked,
    // listen's errno is reported instead.
    const int bindError = errno;
    ::umask(previousMask);
    if (!bound || ::listen(descriptor, 16) != 0) {
        error = "cannot listen on " + path.string() + ": " + errorText(bound ? errno : bindError);
        ::close(descriptor);
        return std::nullopt;
    }
    return ControlServer(descriptor, path);
}

ControlServer::ControlServer(ControlServer&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_path(std::move(other.m_path)) {}

// A moved-from server holds -1, so it neither closes the socket nor unlinks a path it no longer
// owns.
ControlServer::~ControlServer() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        ::unlink(m_path.c_str());
    }
}

void ControlServer::answer(const Handler& handler,
                           const std::function<void(std::string)>& refused) {
    while (true) {
        // Clients are served one at a time on the calling thread; each read or write waits at most
        // kClientTimeout.
        const int client = ::accept4(m_descriptor, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            return; // EAGAIN: nobody else waits
        }
        answerOne(client, handler, refused);
        ::close(client);
    }
}

void ControlServer::answerOne(int client, const Handler& handler,
                              const std::function<void(std::string)>& refused) {
    setTimeouts(client, kClientTimeout);
    // The request is read before anything is answered: closing a socket with unread input
    // would reset the connection and lose the answer, a refusal included.
    std::string request = readUntil(client, kLongestRequest, '\n');
    ucred peer{};
    socklen_t length = sizeof peer;
    const bool known = ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0;
    // The server answers root, its own effective user, and any peer whose group matches its
    // effective group. A failed credential query is refused.
    if (!known || (peer.uid != 0 && peer.uid != ::geteuid() && peer.gid != ::getegid())) {
        writeAll(client, "error permission denied\n");
        refused(known ? "user " + std::to_string(peer.uid) + " (process " +
                            std::to_string(peer.pid) + ")"
                      : "a client whose user is unknown");
        return;
    }
    // A request with no line feed never reaches the handler, whether the peer closed early, the
    // time-out struck or the size limit was reached.
    const std::size_t end = request.find('\n');
    if (end == std::string::npos) {
        writeAll(client, "error the request must be one line of at most 1024 bytes\n");
        return;
    }
    request.resize(end);
    // CRLF endings are accepted: "status\r\n" becomes "status".
    if (!request.empty() && request.back() == '\r') {
        request.pop_back();
    }
    const ControlReply reply = handler(request);
    std::string text = reply.ok ? "ok\n" : "error " + reply.error + "\n";
    for (const std::string& line : reply.lines) {
        text += line;
        text += '\n';
    }
    writeAll(client, text);
}

ControlReply askService(const std::filesystem::path& directory, std::string_view request,
                        std::chrono::milliseconds timeout) {
    const std::filesystem::path path = directory / kControlSocketName;
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address) {
        return {false, "the socket path " + path.string() + " is too long", {}};
    }
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return {false, "cannot make a socket: " + errorText(errno), {}};
    }
    // For example, 1500 ms becomes 1500000 microseconds, which gives tv_sec 1 and tv_usec 500000.
    // That time-out then applies to each send and each receive.
    const auto microseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
    setTimeouts(descriptor, timeval{static_cast<time_t>(microseconds / 1'000'000),
                                    static_cast<suseconds_t>(microseconds % 1'000'000)});
    if (!connectTo(descriptor, *address)) {
        const int error = errno;
        ::close(descriptor);
        return {false, "no service answers on " + path.string() + ": " + errorText(error), {}};
    }
    const bool sent = writeAll(descriptor, std::string(request) + "\n");
    // A stop character of zero turns off the search in readUntil, so the reply is read until the
    // server closes, an error or time-out occurs, or the size cap is reached.
    const std::string text = sent ? readUntil(descriptor, kLongestReply, '\0') : std::string();
    ::close(descriptor);
    ControlReply reply;
    std::size_t begin = 0;
    bool first = true;
    // The first line is the status. A final line feed adds no empty line, because the loop ends
    // once begin reaches the size: "ok\nA\n" gives ok with lines {"A"}.
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(begin, end - begin);
        begin = end + 1;
        if (first) {
            first = false;
            if (line != "ok") {
                reply.ok = false;
                // A first line that is neither "ok" nor starts with "error " becomes the error
                // text in full.
                reply.error = line.starts_with("error ") ? line.substr(6) : line;
            }
            continue;
        }
        reply.lines.push_back(std::move(line));
    }
    // Nothing received at all, including after a failed send, is reported as no answer.
    if (first) {
        return {false, "the service on " + path.string() + " gave no answer", {}};
    }
    return reply;
}

} // namespace ravelin
