#include "platform/system_log.h"

#include "platform/cp1252.h"
#include "platform/file_descriptor.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

namespace ravelin {

namespace {

int syslogPriority(SystemLogPriority priority) {
    switch (priority) {
    case SystemLogPriority::Warning:
        return LOG_WARNING;
    case SystemLogPriority::Information:
        return LOG_INFO;
    case SystemLogPriority::Error:
        break;
    }
    return LOG_ERR;
}

// Sends message as one unit to the local socket at path, of the given type. False when no one
// took it: no socket there, nobody listening, or a daemon too busy to take it within a second.
bool sendTo(const std::string& path, int type, std::string_view message) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const FileDescriptor socket(::socket(AF_UNIX, type | SOCK_CLOEXEC, 0));
    if (!socket.valid()) {
        return false;
    }
    const timeval patience{1, 0};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return false;
    }
    while (!message.empty()) {
        const ssize_t sent = ::send(socket.get(), message.data(), message.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0 || type == SOCK_DGRAM) {
            return sent == static_cast<ssize_t>(message.size());
        }
        message.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// One field of the journal's native protocol; a value with a line feed takes the form with an
// explicit length.
void appendField(std::string& message, std::string_view name, std::string_view value) {
    message.append(name);
    if (value.find('\n') == std::string_view::npos) {
        message.append("=").append(value).append("\n");
        return;
    }
    message.append("\n");
    std::uint64_t length = value.size();
    for (int byte = 0; byte < 8; ++byte, length >>= 8) {
        message += static_cast<char>(length & 0xFF);
    }
    message.append(value).append("\n");
}

std::string journalMessage(const SystemLogEntry& entry, const std::string& identifier,
                           const std::string& text) {
    std::string message;
    appendField(message, "MESSAGE", text);
    appendField(message, "PRIORITY", std::to_string(syslogPriority(entry.priority)));
    appendField(message, "SYSLOG_IDENTIFIER", identifier);
    appendField(message, "RAVELIN_EVENT_ID", std::to_string(entry.eventId));
    return message;
}

// "<priority>Mmm dd hh:mm:ss identifier[pid]: text", as syslog(3) sends it.
std::string syslogMessage(const SystemLogEntry& entry, const std::string& identifier,
                          const std::string& text) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "";
    if (::localtime_r(&now, &local) != nullptr) {
        std::strftime(stamp, sizeof stamp, "%b %e %H:%M:%S", &local);
    }
    char head[96];
    std::snprintf(head, sizeof head, "<%d>%s ", LOG_USER | syslogPriority(entry.priority), stamp);
    std::string message = head;
    message.append(identifier).append("[").append(std::to_string(::getpid())).append("]: ");
    return message.append(text);
}

bool writeSyslog(const std::string& path, const std::string& message) {
    if (sendTo(path, SOCK_DGRAM, message)) {
        return true;
    }
    // Some daemons listen on a stream socket, where a zero byte ends each entry.
    return errno == EPROTOTYPE && sendTo(path, SOCK_STREAM, message + '\0');
}

} // namespace

bool PlatformSystemLog::write(const SystemLogEntry& entry) {
    const std::string identifier = cp1252ToUtf8(entry.identifier);
    const std::string text = cp1252ToUtf8(entry.text);
    return sendTo(m_sockets.journal, SOCK_DGRAM, journalMessage(entry, identifier, text)) ||
           writeSyslog(m_sockets.syslog, syslogMessage(entry, identifier, text));
}

SystemLog& platformSystemLog() {
    static PlatformSystemLog log;
    return log;
}

} // namespace ravelin
