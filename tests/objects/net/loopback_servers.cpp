/*
 * Starts the SMTP, POP3 and HTTP test servers as child processes and lets tests inspect and fill
 * their mail folders. A single LoopbackServers object, built on first use, owns a temporary
 * folder, a test CA that this process trusts, and each server, which starts on a free loopback
 * port the first time a test asks for it. Each start builds a ServerCommand that runs a script
 * from the source tree with the port, folder, CA files and mail credentials, then waits for the
 * port to open.
 */
#include "objects/net/loopback_servers.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace ravelin {

namespace {

using namespace std::chrono_literals;

// The script folder is fixed at compile time through RAVELIN_SOURCE_DIR.
const std::filesystem::path kScripts =
    std::filesystem::path(RAVELIN_SOURCE_DIR) / "scripts/servers";

} // namespace

// Reads in binary mode so CRLF line ends stay as sent; when the file cannot be opened nothing is
// copied and the result is empty.
std::string fileContent(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only .eml files count, so the .env file beside each message is skipped; with the error_code
// overload a missing folder gives an empty list instead of throwing.
std::vector<std::filesystem::path> SmtpServer::messages() const {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".eml") {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Polls every 10 ms for up to 10 seconds; the count is taken once more after the loop, so a
// message landing at the deadline still counts. A count of 0 returns true at once.
bool SmtpServer::waitForMessages(std::size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (messages().size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    return messages().size() >= count;
}

// Empties new and cur, where a Maildir keeps its messages, but leaves tmp alone; errors go into
// error and are dropped, so a missing folder does not throw.
void Pop3Server::clear() const {
    for (const char* sub : {"new", "cur"}) {
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(folder / "Maildir" / sub, error)) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

void Pop3Server::deliver(std::string_view message) const {
    // The counter is shared by every Pop3Server and lasts the whole program; starting at 1000001
    // keeps each name seven digits long, so name order follows delivery order.
    static int serial = 0;
    const std::string name = std::to_string(1000000 + ++serial) + ".ravelin";
    // Writing into tmp and then renaming into new makes each message appear whole, so the server
    // never reads a half-written file.
    const std::filesystem::path staged = folder / "Maildir" / "tmp" / name;
    std::ofstream(staged, std::ios::binary) << message;
    if (::geteuid() == 0) {
        // The server runs as "nobody" when the tests run as root.
        if (const passwd* nobody = ::getpwnam("nobody")) {
            [[maybe_unused]] const int ignored =
                ::chown(staged.c_str(), nobody->pw_uid, nobody->pw_gid);
        }
    }
    std::filesystem::rename(staged, folder / "Maildir" / "new" / name);
}

// Counts every entry in new and cur whatever its name, so unread and seen messages both count; a
// missing folder adds zero.
std::size_t Pop3Server::count() const {
    std::size_t found = 0;
    for (const char* sub : {"new", "cur"}) {
        std::error_code error;
        for (auto it = std::filesystem::directory_iterator(folder / "Maildir" / sub, error);
             it != std::filesystem::directory_iterator(); ++it) {
            ++found;
        }
    }
    return found;
}

LoopbackServers& LoopbackServers::instance() {
    static LoopbackServers servers;
    return servers;
}

// m_ca may use m_folder.path() here because m_folder is declared first and so is built first; for
// the same reason the servers, declared later, are destroyed before the folder.
LoopbackServers::LoopbackServers() : m_ca(std::make_unique<TestCa>(m_folder.path() / "ca")) {
    m_ca->trustInThisProcess();
    // The POP3 server runs as "nobody" under root and must reach its folder.
    std::filesystem::permissions(m_folder.path(), std::filesystem::perms(0755));
}

std::unique_ptr<SmtpServer> startSmtpServer(const TestCa& ca, const std::filesystem::path& folder,
                                            int port, bool implicitTls) {
    auto server = std::make_unique<SmtpServer>();
    server->port = port;
    server->folder = folder / "smtp";
    ServerCommand command;
    command.argv = {"/usr/bin/python3",
                    (kScripts / "smtp_sink.py").string(),
                    "--port",
                    std::to_string(port),
                    "--folder",
                    server->folder.string(),
                    "--cert",
                    ca.certFile().string(),
                    "--key",
                    ca.keyFile().string(),
                    "--user",
                    kMailUser,
                    "--password",
                    kMailPassword,
                    "--refuse",
                    kRefusedRecipient};
    if (implicitTls) {
        command.argv.emplace_back("--implicit-tls");
    }
    command.logFile = folder / "smtp.log";
    server->process = std::make_unique<ServerProcess>(command);
    waitForLoopbackPort(port, 20s);
    return server;
}

std::unique_ptr<Pop3Server> startPop3Server(const TestCa& ca, const std::filesystem::path& folder,
                                            int port, int tlsPort) {
    auto server = std::make_unique<Pop3Server>();
    server->port = port;
    server->folder = folder / "pop3";
    ServerCommand command;
    command.argv = {(kScripts / "pop3-server.sh").string(),
                    server->folder.string(),
                    std::to_string(port),
                    kMailUser,
                    kMailPassword,
                    ca.certFile().string(),
                    ca.keyFile().string(),
                    std::to_string(tlsPort)};
    command.logFile = folder / "pop3.log";
    server->process = std::make_unique<ServerProcess>(command);
    waitForLoopbackPort(port, 20s);
    if (tlsPort != 0) {
        waitForLoopbackPort(tlsPort, 20s);
    }
    return server;
}

SmtpServer& LoopbackServers::smtp() {
    if (!m_smtp) {
        m_smtp = startSmtpServer(*m_ca, m_folder.path(), freeLoopbackPort(), false);
    }
    return *m_smtp;
}

Pop3Server& LoopbackServers::pop3() {
    if (!m_pop3) {
        m_pop3 = startPop3Server(*m_ca, m_folder.path(), freeLoopbackPort(), 0);
    }
    return *m_pop3;
}

// locations only matters on the first call; later calls return the running server and ignore it.
// Both ports are picked before the text is filled in, because it refers to them.
HttpServer& LoopbackServers::http(std::string_view locations) {
    if (!m_http) {
        m_http = std::make_unique<HttpServer>();
        m_http->port = freeLoopbackPort();
        m_http->tlsPort = freeLoopbackPort();
        const std::filesystem::path folder = m_folder.path() / "http";
        m_http->documents = folder / "www";
        std::filesystem::create_directories(m_http->documents);
        std::string text(locations);
        // Each @PORT@ and @TLSPORT@ becomes its number; for example, with port 40123 the text
        // 'listen @PORT@;' becomes 'listen 40123;'. The search restarts after each replacement,
        // and the loop ends because the digits contain no placeholder.
        for (const auto& [name, value] : {std::pair{std::string("@PORT@"), m_http->port},
                                          std::pair{std::string("@TLSPORT@"), m_http->tlsPort}}) {
            for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name)) {
                text.replace(at, name.size(), std::to_string(value));
            }
        }
        std::ofstream(folder / "locations.conf") << text;
        ServerCommand command;
        command.argv = {(kScripts / "http-server.sh").string(),
                        folder.string(),
                        std::to_string(m_http->port),
                        std::to_string(m_http->tlsPort),
                        m_ca->certFile().string(),
                        m_ca->keyFile().string()};
        command.logFile = m_folder.path() / "http.log";
        m_http->process = std::make_unique<ServerProcess>(command);
        waitForLoopbackPort(m_http->port, 20s);
        waitForLoopbackPort(m_http->tlsPort, 20s);
    }
    return *m_http;
}

} // namespace ravelin
