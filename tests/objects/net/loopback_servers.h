#pragma once

// The real servers the network actions are tested against, started on free loopback ports the
// first time a test asks for them and stopped when the test program ends. Their data lives in
// one temporary folder; clients trust the servers' certificates through SSL_CERT_FILE.

#include "support/server_process.h"
#include "support/temporary_folder.h"
#include "support/test_ca.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ravelin {

inline constexpr const char* kMailUser = "mailer";
inline constexpr const char* kMailPassword = "s3cret&pass";
// The SMTP servers refuse this recipient.
inline constexpr const char* kRefusedRecipient = "nobody@example.test";

struct SmtpServer {
    int port = 0;
    std::filesystem::path folder; // where NNNN.eml and NNNN.env appear
    std::unique_ptr<ServerProcess> process;

    // The files of the messages received so far, oldest first.
    std::vector<std::filesystem::path> messages() const;
    // Waits until count messages have arrived (at most ten seconds).
    bool waitForMessages(std::size_t count) const;
};

struct Pop3Server {
    int port = 0;
    std::filesystem::path folder;
    std::unique_ptr<ServerProcess> process;

    // Empties the mailbox.
    void clear() const;
    // Puts a message into the mailbox; the mailbox lists messages in the order they came.
    void deliver(std::string_view message) const;
    // How many messages the mailbox holds.
    std::size_t count() const;
};

struct HttpServer {
    int port = 0;    // plain HTTP
    int tlsPort = 0; // HTTPS with the "localhost" certificate
    std::filesystem::path documents;
    std::unique_ptr<ServerProcess> process;
};

// An SMTP server on 127.0.0.1:port keeping its messages below folder: STARTTLS with the
// "localhost" certificate of ca, or with implicitTls encrypted from the first byte; AUTH with
// kMailUser and kMailPassword.
std::unique_ptr<SmtpServer> startSmtpServer(const TestCa& ca, const std::filesystem::path& folder,
                                            int port, bool implicitTls);
// A POP3 server on 127.0.0.1:port with the mailbox of kMailUser below folder: STLS with the
// "localhost" certificate of ca, and encrypted from the first byte on tlsPort unless that is 0.
std::unique_ptr<Pop3Server> startPop3Server(const TestCa& ca, const std::filesystem::path& folder,
                                            int port, int tlsPort);

class LoopbackServers {
public:
    static LoopbackServers& instance();

    const TestCa& ca() const { return *m_ca; }
    const std::filesystem::path& folder() const { return m_folder.path(); }
    // Offers STARTTLS with the "localhost" certificate; AUTH with kMailUser and kMailPassword.
    SmtpServer& smtp();
    // Offers STLS with the "localhost" certificate; the mailbox of kMailUser, kMailPassword.
    Pop3Server& pop3();
    // Serves the folder documents; locations are nginx "location" blocks for both servers.
    HttpServer& http(std::string_view locations);

private:
    LoopbackServers();
    TemporaryFolder m_folder;
    std::unique_ptr<TestCa> m_ca;
    std::unique_ptr<SmtpServer> m_smtp;
    std::unique_ptr<Pop3Server> m_pop3;
    std::unique_ptr<HttpServer> m_http;
};

// The bytes of a file; empty when it cannot be read.
std::string fileContent(const std::filesystem::path& file);

} // namespace ravelin
