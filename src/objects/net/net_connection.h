#pragma once

// One TCP connection of the mail actions, plain or encrypted. Every wait (connecting, the TLS
// handshake, each read and each write) ends after the action's time-out or on a stop request;
// nothing blocks without a bound. Reply lines are read bounded in length, so a peer that never
// ends a line cannot exhaust memory.
//
// Failures the user must see (a host that cannot be resolved, a refused connection, a time-out,
// a certificate that does not fit) go to the reporter's error box with a "MESSAGES" key; every
// command sent and every reply line read goes to its trace as "C: ..." and "S: ...", with the
// secret of an AUTH or PASS command shown as "***".

#include <chrono>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

// Where a connection reports. Called on the thread that uses the connection.
class NetReporter {
public:
    virtual ~NetReporter() = default;
    virtual void errorBox(std::string_view key, const std::vector<std::string>& params) = 0;
    // A run-information line of the action.
    virtual void line(int level, std::string_view key, const std::vector<std::string>& params) = 0;
    // Whether trace lines (level 4) would be shown; saves building them otherwise.
    virtual bool tracing() const = 0;
};

enum class TlsMode {
    None,     // plain until startTls()
    Implicit, // encrypted from the first byte (SMTP on 465, POP3 on 995)
};

// How a line read ended.
enum class ReadStatus {
    Line,    // a whole line, its line feed included
    TooLong, // the limit was reached before a line feed: the piece read so far
    Closed,  // the peer closed (or reset) the connection before a line feed
    Timeout, // nothing arrived within the time-out (or the run wants to stop)
};

// The reply line of a command that went wrong in a way the server did not say: the result of
// smtpReply and pop3Reply then begins with neither a digit nor "+".
inline constexpr std::string_view kNoReply = "(no reply)";

class NetConnection {
public:
    // The longest reply line kept; a longer line is read in pieces of this size.
    static constexpr std::size_t kMaxLine = 10239;

    struct Options {
        std::string host; // name, dotted IPv4 or IPv6 address
        int port = 0;     // 1 to 65535
        std::chrono::seconds timeout{10};
        TlsMode tls = TlsMode::None;
        std::stop_token stop{};
    };

    // Resolves the host and connects to each of its addresses in turn until one answers, then
    // does the TLS handshake for TlsMode::Implicit. Null after a failure, which has been shown
    // ("CantGetHostName", "ConnectFailed", "ConnectionTimeout", "TlsFailed").
    static std::unique_ptr<NetConnection> open(const Options& options, NetReporter& reporter);
    // Closes without a goodbye when close() was not called.
    ~NetConnection();
    NetConnection(const NetConnection&) = delete;
    NetConnection& operator=(const NetConnection&) = delete;

    // Upgrades a plain connection: handshake, certificate chain checked against the system's
    // store (or the one SSL_CERT_FILE names) and against the host name. False after a failure,
    // which has been shown; the connection is then unusable.
    bool startTls();
    bool encrypted() const;
    // Whether the peer is this machine (127.0.0.0/8 or ::1), where a plain login exposes
    // nothing.
    bool peerIsLoopback() const;
    // The local address of the connection in numeric form ("127.0.0.1", "::1"); empty, after
    // the box "GetsockaddrFailed", when it cannot be read.
    std::string localAddress();

    // Sends all bytes; false after a failure ("SendFailed" or "ConnectionTimeout" shown).
    bool send(std::string_view bytes);
    // Sends command and CR LF and traces "C: command"; when secretFrom is set, the trace shows
    // the command up to that offset followed by "***".
    bool sendCommand(std::string_view command, std::size_t secretFrom = std::string_view::npos);

    // Reads one line of at most maxLength bytes into line (which is replaced). A time-out shows
    // "ConnectionTimeout".
    ReadStatus readLine(std::string& line, std::size_t maxLength = kMaxLine);
    // Reads an SMTP reply (lines "250-..." up to one "250 ...") and returns its last line,
    // traced as "S: ...". A reply that does not arrive whole gives kNoReply; the lines that did
    // arrive are in lines when given.
    std::string smtpReply(std::vector<std::string>* lines = nullptr);
    // Reads one POP3 status line ("+OK ..." or "-ERR ...") and returns it, or kNoReply.
    std::string pop3Reply();

    // Ends the connection in order: the TLS goodbye, then the sending direction; drains what the
    // peer still sends until it closes (at most the time-out). True when everything went well.
    bool close();

    void trace(std::string_view prefix, std::string_view text);

private:
    struct Impl;
    explicit NetConnection(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// The text without its trailing CR LF (and other control characters), as lines are reported.
std::string_view withoutLineEnd(std::string_view line);

} // namespace ravelin
