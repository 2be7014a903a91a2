/*
 * Implements NetConnection over a non-blocking socket, optionally wrapped in OpenSSL. open()
 * resolves the host with resolveHost, tries each address in turn through Impl::connectTo, and does
 * the handshake at once for implicit TLS; startTls() can upgrade the connection later. Every wait
 * goes through waitFor, which polls in slices of at most 100 ms so that the deadline or a stop
 * request ends it, and receive and transmit retry OpenSSL or socket calls around it. Received
 * bytes collect in pending, from which readLine cuts lines that smtpReply and pop3Reply turn into
 * replies. A failure sets broken: sends and TLS then refuse, reads return only what is already
 * buffered, and close() skips the goodbye.
 */
#include "objects/net/net_connection.h"

#include "objects/net/name_resolution.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ravelin {

namespace {

using Clock = std::chrono::steady_clock;

// Waits are sliced so that a stop request ends them soon.
constexpr std::chrono::milliseconds kStopSlice{100};
// A multi-line SMTP reply longer than this is no reply (a greeting or EHLO has a dozen lines).
constexpr int kMaxReplyLines = 200;

struct SslContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

std::string systemText(int error) {
    return std::strerror(error);
}

// The text of the oldest queued OpenSSL error, clearing the queue.
std::string sslErrorText() {
    // ERR_get_error takes the earliest queued code, and the rest is cleared so that it cannot be
    // mistaken for a later failure.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) {
        return "TLS handshake failed";
    }
    // ERR_error_string_n truncates to the buffer and always terminates it.
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

bool isIpAddress(const std::string& host) {
    // The buffer is sized for in6_addr, the larger of the two address forms.
    unsigned char buffer[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
           ::inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

// Writes through OpenSSL to a socket whose peer has gone would raise SIGPIPE and end the
// program: the signal is blocked on this thread for the write and a pending one is taken away.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE that was pending before is left alone, so the destructor only takes one raised
        // during the write.
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~SigpipeBlock() {
        if (!m_wasPending) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                const timespec zero{};
                // With a zero time-out this takes the pending, still blocked SIGPIPE without
                // waiting.
                sigtimedwait(&m_pipe, nullptr, &zero);
            }
        }
        // This restores the mask from before, so SIGPIPE stays blocked if it already was.
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

private:
    sigset_t m_pipe{};
    sigset_t m_old{};
    bool m_wasPending = false;
};

} // namespace

std::string_view withoutLineEnd(std::string_view line) {
    // Every trailing byte below 32 goes, so "250 OK\r\n" becomes "250 OK", and a trailing tab is
    // dropped as well.
    while (!line.empty() && static_cast<unsigned char>(line.back()) < 32) {
        line.remove_suffix(1);
    }
    return line;
}

struct NetConnection::Impl {
    Impl(const Options& o, NetReporter& r) : options(o), reporter(r) {}
    ~Impl() {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    // Failed only comes from a poll error other than EINTR; a stop request is reported as Timeout.
    enum class Wait { Ready, Timeout, Failed };

    // Waits until the socket is ready for events or the deadline passed (or a stop came).
    Wait waitFor(short events, Clock::time_point deadline) const {
        for (;;) {
            if (options.stop.stop_requested()) {
                return Wait::Timeout;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // The cast truncates, so less than 1 ms left counts as expired.
            if (left.count() <= 0) {
                return Wait::Timeout;
            }
            pollfd entry{fd, events, 0};
            const int ready =
                ::poll(&entry, 1, static_cast<int>(std::min(left, kStopSlice).count()));
            // Poll also reports POLLERR and POLLHUP as ready, so the caller's next call is what
            // finds the error.
            if (ready > 0) {
                return Wait::Ready;
            }
            if (ready < 0 && errno != EINTR) {
                return Wait::Failed;
            }
        }
    }

    // Each call starts a fresh deadline of one full time-out from now.
    Clock::time_point deadline() const { return Clock::now() + options.timeout; }

    bool connectTo(const addrinfo& address) {
        // SOCK_NONBLOCK makes connect return EINPROGRESS, so the wait for it is bounded by
        // waitFor.
        fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                      address.ai_protocol);
        if (fd < 0) {
            lastError = systemText(errno);
            return false;
        }
        // TCP_NODELAY sends short commands at once; its result is ignored.
        const int noDelay = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
            return true;
        }
        int error = errno;
        if (error == EINPROGRESS) {
            const Wait wait = waitFor(POLLOUT, deadline());
            socklen_t length = sizeof error;
            // A stop request also arrives as Timeout and is therefore reported as ETIMEDOUT.
            if (wait == Wait::Timeout) {
                error = ETIMEDOUT;
            } else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
                error = errno;
            }
            if (error == 0) {
                return true;
            }
        }
        lastError = systemText(error);
        // This is overwritten by each failed attempt that gets this far, so connect() reports the
        // kind of failure of the last such address.
        timedOut = error == ETIMEDOUT;
        ::close(fd);
        // The fd is reset so that the next address starts with a new socket and -1 keeps meaning
        // "no connection".
        fd = -1;
        return false;
    }

    bool connect() {
        // Resolving uses one time-out, and each address then gets a full time-out of its own, so
        // opening can take several time-outs in all.
        const Resolution resolved =
            resolveHost(options.host, options.port, options.timeout, options.stop);
        if (!resolved.addresses) {
            reporter.errorBox("CantGetHostName", {options.host, resolved.failure});
            return false;
        }
        const std::string port = std::to_string(options.port);
        bool connected = false;
        // The loop stops at the first address that connects, in the resolver's order.
        for (const addrinfo* address = resolved.addresses.get(); address != nullptr && !connected;
             address = address->ai_next) {
            connected = connectTo(*address);
        }
        if (!connected) {
            if (timedOut) {
                reporter.errorBox("ConnectionTimeout", {options.host, port});
            } else {
                reporter.errorBox("ConnectFailed", {options.host, port, lastError});
            }
        }
        return connected;
    }

    bool tlsFailed(std::string reason) {
        reporter.errorBox("TlsFailed", {options.host, std::move(reason)});
        // Dropping ssl makes encrypted() false, and broken makes the connection refuse further
        // use.
        ssl.reset();
        broken = true;
        return false;
    }

    bool startTls() {
        if (broken) {
            return false;
        }
        // Bytes that came before the handshake are not covered by it: a peer that pushed them
        // after its "go ahead" could otherwise slip replies into the encrypted conversation.
        pending.clear();
        // The queue is cleared so that sslErrorText reports this handshake's error and not an
        // older one.
        ERR_clear_error();
        context.reset(SSL_CTX_new(TLS_client_method()));
        if (!context) {
            return tlsFailed(sslErrorText());
        }
        // The handshake refuses any protocol version below TLS 1.2.
        SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
        // Honours SSL_CERT_FILE and SSL_CERT_DIR, then the system's store.
        SSL_CTX_set_default_verify_paths(context.get());
        // With SSL_VERIFY_PEER and no callback, a chain that does not verify ends the handshake
        // with an error.
        SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
        ssl.reset(SSL_new(context.get()));
        if (!ssl || SSL_set_fd(ssl.get(), fd) != 1) {
            return tlsFailed(sslErrorText());
        }
        // For an IP address, the certificate is checked against that address and no SNI is sent;
        // for a name, SNI is sent and the certificate must match the name.
        if (isIpAddress(options.host)) {
            X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl.get()), options.host.c_str());
        } else {
            SSL_set_tlsext_host_name(ssl.get(), options.host.c_str());
            SSL_set1_host(ssl.get(), options.host.c_str());
        }
        // One deadline covers the whole handshake, however many round trips it takes.
        const auto end = deadline();
        for (;;) {
            const int result = SSL_connect(ssl.get());
            if (result == 1) {
                return true;
            }
            const int error = SSL_get_error(ssl.get(), result);
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
                // When certificate verification failed, its reason explains the failure better
                // than the generic error queue.
                const long verify = SSL_get_verify_result(ssl.get());
                return tlsFailed(verify != X509_V_OK ? X509_verify_cert_error_string(verify)
                                                     : sslErrorText());
            }
            // The wait follows what OpenSSL asked for; a time-out, a stop or a poll failure all
            // end the handshake.
            if (waitFor(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, end) != Wait::Ready) {
                return tlsFailed("no answer within the time-out");
            }
        }
    }

    // Bytes read (> 0), 0 when the peer closed, -1 on time-out.
    long receive(char* buffer, std::size_t size, Clock::time_point end) {
        for (;;) {
            short want = POLLIN;
            if (ssl) {
                std::size_t count = 0;
                // A TLS read may first need to write, which is why SSL_ERROR_WANT_WRITE switches
                // the wait to POLLOUT.
                const int result = SSL_read_ex(ssl.get(), buffer, size, &count);
                if (result == 1) {
                    return static_cast<long>(count);
                }
                const int error = SSL_get_error(ssl.get(), result);
                // Each failed call clears the queue, so no error lingers into a later call.
                ERR_clear_error();
                if (error == SSL_ERROR_WANT_WRITE) {
                    want = POLLOUT;
                } else if (error != SSL_ERROR_WANT_READ) {
                    // Any other error, including the peer's TLS close (SSL_ERROR_ZERO_RETURN),
                    // counts as a closed connection.
                    return 0;
                }
            } else {
                // recv gives 0 on an orderly close, which is passed on as Closed.
                const ssize_t count = ::recv(fd, buffer, size, 0);
                if (count >= 0) {
                    return count;
                }
                if (errno != EAGAIN && errno != EINTR) {
                    return 0; // a reset ends the conversation like a close
                }
            }
            const Wait wait = waitFor(want, end);
            if (wait == Wait::Timeout) {
                return -1;
            }
            if (wait == Wait::Failed) {
                return 0;
            }
        }
    }

    // Bytes written (> 0), 0 after a failure, -1 on time-out.
    long transmit(const char* bytes, std::size_t size, Clock::time_point end) {
        for (;;) {
            short want = POLLOUT;
            if (ssl) {
                // SIGPIPE is blocked only around the write, because OpenSSL writes to the socket
                // without MSG_NOSIGNAL.
                const SigpipeBlock block;
                std::size_t count = 0;
                const int result = SSL_write_ex(ssl.get(), bytes, size, &count);
                if (result == 1) {
                    return static_cast<long>(count);
                }
                const int error = SSL_get_error(ssl.get(), result);
                ERR_clear_error();
                if (error == SSL_ERROR_WANT_READ) {
                    want = POLLIN;
                } else if (error != SSL_ERROR_WANT_WRITE) {
                    return 0;
                }
            } else {
                // MSG_NOSIGNAL keeps a plain send to a vanished peer from raising SIGPIPE.
                const ssize_t count = ::send(fd, bytes, size, MSG_NOSIGNAL);
                if (count > 0) {
                    return count;
                }
                // EAGAIN and EINTR fall through to a wait and a retry; any other error ends the
                // send.
                if (count < 0 && errno != EAGAIN && errno != EINTR) {
                    lastError = systemText(errno);
                    return 0;
                }
            }
            // A poll failure is reported here as a time-out, just like an expired deadline.
            if (waitFor(want, end) != Wait::Ready) {
                return -1;
            }
        }
    }

    Options options;
    NetReporter& reporter;
    int fd = -1;
    std::unique_ptr<SSL_CTX, SslContextFree> context;
    std::unique_ptr<SSL, SslFree> ssl;
    std::string lastError;
    bool timedOut = false;
    bool broken = false;
    // Bytes received but not yet taken by a line read.
    std::string pending;
};

NetConnection::NetConnection(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

NetConnection::~NetConnection() = default;

std::unique_ptr<NetConnection> NetConnection::open(const Options& options, NetReporter& reporter) {
    auto impl = std::make_unique<Impl>(options, reporter);
    if (!impl->connect()) {
        return nullptr;
    }
    std::unique_ptr<NetConnection> connection(new NetConnection(std::move(impl)));
    // tlsFailed has already shown the failure, and dropping the connection closes the socket
    // through ~Impl.
    if (options.tls == TlsMode::Implicit && !connection->startTls()) {
        return nullptr;
    }
    return connection;
}

bool NetConnection::startTls() {
    return m_impl->startTls();
}

bool NetConnection::encrypted() const {
    return m_impl->ssl != nullptr;
}

bool NetConnection::peerIsLoopback() const {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(m_impl->fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
        return false;
    }
    if (peer.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&peer);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (peer.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&peer);
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
            return v6->sin6_addr.s6_addr[12] == 127;
        }
        return IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    }
    return false;
}

std::string NetConnection::localAddress() {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    char text[INET6_ADDRSTRLEN] = {};
    const void* address = nullptr;
    if (::getsockname(m_impl->fd, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
        if (local.ss_family == AF_INET) {
            address = &reinterpret_cast<const sockaddr_in*>(&local)->sin_addr;
        } else if (local.ss_family == AF_INET6) {
            address = &reinterpret_cast<const sockaddr_in6*>(&local)->sin6_addr;
        }
    }
    // An unknown address family or a failed conversion both end in the same box.
    if (address == nullptr || ::inet_ntop(local.ss_family, address, text, sizeof text) == nullptr) {
        m_impl->reporter.errorBox("GetsockaddrFailed", {});
        return {};
    }
    return text;
}

bool NetConnection::send(std::string_view bytes) {
    if (m_impl->broken) {
        return false;
    }
    // The deadline restarts after each partial write, so only a write that makes no progress times
    // out.
    auto end = m_impl->deadline();
    while (!bytes.empty()) {
        const long sent = m_impl->transmit(bytes.data(), bytes.size(), end);
        if (sent <= 0) {
            m_impl->broken = true;
            if (sent < 0) {
                m_impl->reporter.errorBox("ConnectionTimeout", {m_impl->options.host});
            } else {
                m_impl->reporter.errorBox("SendFailed", {m_impl->options.host});
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
        // A large send takes as long as it takes; only a stalled peer times out.
        end = m_impl->deadline();
    }
    return true;
}

bool NetConnection::sendCommand(std::string_view command, std::size_t secretFrom) {
    // With the default npos, the whole command is traced; "AUTH PLAIN xyz" with secretFrom 11 is
    // traced as "AUTH PLAIN ***".
    if (secretFrom < command.size()) {
        trace("C: ", std::string(command.substr(0, secretFrom)) + "***");
    } else {
        trace("C: ", command);
    }
    std::string line(command);
    line += "\r\n";
    return send(line);
}

ReadStatus NetConnection::readLine(std::string& line, std::size_t maxLength) {
    line.clear();
    // One deadline covers the whole line, however many receives it takes to arrive.
    const auto end = m_impl->deadline();
    std::string& pending = m_impl->pending;
    for (;;) {
        const std::size_t feed = pending.find('\n');
        // The line, including its LF, is at most maxLength bytes: with a maxLength of 10239, an LF
        // at index 10238 still makes a line of 10239 bytes.
        if (feed != std::string::npos && feed < maxLength) {
            line.assign(pending, 0, feed + 1);
            pending.erase(0, feed + 1);
            return ReadStatus::Line;
        }
        // Without an LF in the first maxLength bytes, exactly maxLength bytes are handed out, and
        // the rest stays in pending for the next call.
        if (pending.size() >= maxLength) {
            line.assign(pending, 0, maxLength);
            pending.erase(0, maxLength);
            return ReadStatus::TooLong;
        }
        // After a failure the socket is not read again; whatever is still buffered is returned as
        // Closed.
        if (m_impl->broken) {
            line = std::move(pending);
            pending.clear();
            return ReadStatus::Closed;
        }
        char buffer[16384];
        const long count = m_impl->receive(buffer, sizeof buffer, end);
        // The partial line is returned together with the status, and broken stops any further
        // reads.
        if (count <= 0) {
            line = std::move(pending);
            pending.clear();
            m_impl->broken = true;
            if (count < 0) {
                m_impl->reporter.errorBox("ConnectionTimeout", {m_impl->options.host});
                return ReadStatus::Timeout;
            }
            return ReadStatus::Closed;
        }
        pending.append(buffer, static_cast<std::size_t>(count));
    }
}

namespace {

std::string noReply(ReadStatus status) {
    switch (status) {
    case ReadStatus::TooLong:
        return "(no reply: line too long)";
    case ReadStatus::Closed:
        return "(no reply: connection closed)";
    case ReadStatus::Timeout:
        return "(no reply: time-out)";
    default:
        return std::string(kNoReply);
    }
}

bool endsSmtpReply(std::string_view line) {
    // "250-" continues a reply, while "250 text", a line shorter than four bytes, or "250\r\n"
    // ends it.
    return line.size() <= 3 || line[3] != '-';
}

} // namespace

std::string NetConnection::smtpReply(std::vector<std::string>* lines) {
    std::string line;
    // Only kMaxReplyLines lines are read, so a peer sending endless continuation lines cannot keep
    // the loop going.
    for (int count = 0; count < kMaxReplyLines; ++count) {
        const ReadStatus status = readLine(line);
        if (status != ReadStatus::Line) {
            // Marking the connection broken makes every later command fail at once instead of
            // reading a reply that is out of step.
            m_impl->broken = true;
            return noReply(status);
        }
        trace("S: ", withoutLineEnd(line));
        if (lines != nullptr) {
            lines->emplace_back(withoutLineEnd(line));
        }
        // The test is made on the raw line, so a bare "250\r\n" ends the reply because its byte at
        // index 3 is the CR.
        if (endsSmtpReply(line)) {
            return line;
        }
    }
    m_impl->broken = true;
    return "(no reply: too many lines)";
}

std::string NetConnection::pop3Reply() {
    std::string line;
    const ReadStatus status = readLine(line);
    if (status != ReadStatus::Line) {
        m_impl->broken = true;
        return noReply(status);
    }
    trace("S: ", withoutLineEnd(line));
    return line;
}

bool NetConnection::close() {
    Impl& impl = *m_impl;
    if (impl.fd < 0) {
        return false;
    }
    // A connection that already failed can never close cleanly.
    bool clean = !impl.broken;
    // The TLS close_notify is sent only over a working connection, and its result is ignored.
    if (impl.ssl && !impl.broken) {
        const SigpipeBlock block;
        SSL_shutdown(impl.ssl.get());
        ERR_clear_error();
    }
    // Half-closing tells the peer that nothing more is coming, while what it still sends can be
    // read.
    if (::shutdown(impl.fd, SHUT_WR) != 0) {
        clean = false;
    } else if (!impl.broken) {
        // Whatever the peer still sends is read and dropped until it closes its side.
        const auto end = impl.deadline();
        char buffer[4096];
        long count = 0;
        // The loop ends with 0 when the peer closes, which counts as clean, or with -1 on a
        // time-out, which does not.
        while ((count = impl.receive(buffer, sizeof buffer, end)) > 0) {
        }
        clean = clean && count == 0;
    }
    // The SSL object is freed before the socket it uses is closed.
    impl.ssl.reset();
    if (::close(impl.fd) != 0) {
        impl.reporter.errorBox("CloseSocketFailed", {impl.options.host});
        clean = false;
    }
    // Setting fd to -1 makes a second close() return false and keeps ~Impl from closing the fd
    // again.
    impl.fd = -1;
    return clean;
}

void NetConnection::trace(std::string_view prefix, std::string_view text) {
    // When tracing is off, the trace line is never built.
    if (m_impl->reporter.tracing()) {
        std::string line(prefix);
        line += text;
        m_impl->reporter.line(4, "NetTrace", {line});
    }
}

} // namespace ravelin
