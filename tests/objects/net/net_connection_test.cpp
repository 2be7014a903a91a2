/*
 * Tests how NetConnection reads, traces, connects and checks TLS, using small servers. A
 * ScriptedServer runs a per-test script on a loopback port, and two openssl s_server processes
 * shared by the suite send each line back reversed over TLS. RecordingReporter stands in for the
 * user interface and keeps the error boxes and trace lines the connection produces, which the
 * tests compare exactly. The suite's CA comes from LoopbackServers, whose constructor makes this
 * process trust it.
 */
#include "objects/net/loopback_servers.h"
#include "objects/net/net_connection.h"
#include "objects/net/scripted_server.h"
#include "support/server_process.h"
#include "support/temporary_folder.h"
#include "support/test_ca.h"

#include <chrono>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace ravelin {

namespace {

using namespace std::chrono_literals;

// tracing() returns true, so every line sent or received is reported; each box keeps its key and
// its parameters at the same index.
class RecordingReporter : public NetReporter {
public:
    void errorBox(std::string_view key, const std::vector<std::string>& params) override {
        boxes.emplace_back(key);
        boxParams.push_back(params);
    }
    void line(int /*level*/, std::string_view /*key*/,
              const std::vector<std::string>& params) override {
        // Only the first parameter is kept; the tests expect it in the form 'S: ...' or 'C: ...'.
        traces.push_back(params.at(0));
    }
    bool tracing() const override { return true; }

    std::vector<std::string> boxes;
    std::vector<std::vector<std::string>> boxParams;
    std::vector<std::string> traces;
};

// Connects by IP, so no name lookup takes part; the time-out defaults to 2 seconds.
NetConnection::Options loopback(int port, std::chrono::seconds timeout = 2s) {
    return {.host = "127.0.0.1", .port = port, .timeout = timeout};
}

// A TLS server that answers every line with the line reversed.
struct ReversingTlsServer {
    // port is declared before process, so it is chosen before command() uses it; the constructor
    // then waits up to 10 seconds for the server to listen.
    ReversingTlsServer(const std::filesystem::path& cert, const std::filesystem::path& key)
        : port(freeLoopbackPort()), process(command(port, cert, key)) {
        waitForLoopbackPort(port, 10s);
    }
    static ServerCommand command(int port, const std::filesystem::path& cert,
                                 const std::filesystem::path& key) {
        ServerCommand command;
        // -rev makes s_server send each line back reversed, and -quiet keeps its own messages out
        // of the output.
        command.argv = {"openssl",   "s_server",    "-quiet",
                        "-rev",      "-accept",     "127.0.0.1:" + std::to_string(port),
                        "-cert",     cert.string(), "-key",
                        key.string()};
        return command;
    }
    int port;
    ServerProcess process;
};

class NetConnectionTest : public ::testing::Test {
protected:
    // Built once for all tests: one server presents the CA's 'localhost' certificate, and the
    // other presents the certificate from otherCertFile.
    static void SetUpTestSuite() {
        s_ca = &LoopbackServers::instance().ca();
        ASSERT_TRUE(s_ca->ok());
        s_localhost = std::make_unique<ReversingTlsServer>(s_ca->certFile(), s_ca->keyFile());
        s_elsewhere =
            std::make_unique<ReversingTlsServer>(s_ca->otherCertFile(), s_ca->otherKeyFile());
    }
    static void TearDownTestSuite() {
        s_elsewhere.reset();
        s_localhost.reset();
    }

    RecordingReporter reporter;
    static inline const TestCa* s_ca = nullptr;
    static inline std::unique_ptr<ReversingTlsServer> s_localhost;
    static inline std::unique_ptr<ReversingTlsServer> s_elsewhere;
};

TEST_F(NetConnectionTest, ReadsAMultiLineReplyThatArrivesInPieces) {
    // The status code itself is split, with '25' sent first and '0-second' 50 ms later, so the
    // reader must join pieces before it sees a line. smtpReply returns the last line with its CRLF
    // and collects every line without it.
    ScriptedServer server([](int fd, std::stop_token stop) {
        ScriptedServer::sendAll(fd, "250-first\r\n25");
        std::this_thread::sleep_for(50ms);
        ScriptedServer::sendAll(fd, "0-second\r\n250 last\r\n250\r\n");
        ScriptedServer::waitForClose(fd, stop);
    });
    auto connection = NetConnection::open(loopback(server.port()), reporter);
    ASSERT_TRUE(connection);
    std::vector<std::string> lines;
    EXPECT_EQ(connection->smtpReply(&lines), "250 last\r\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"250-first", "250-second", "250 last"}));
    // A code alone ends a reply.
    EXPECT_EQ(connection->smtpReply(), "250\r\n");
    EXPECT_TRUE(connection->close());
    EXPECT_EQ(reporter.traces,
              (std::vector<std::string>{"S: 250-first", "S: 250-second", "S: 250 last", "S: 250"}));
    EXPECT_TRUE(reporter.boxes.empty());
}

// One way a server can misbehave: the script it runs, the reply smtpReply should return, and the
// error box keys expected.
struct Misbehaviour {
    const char* name;
    ScriptedServer::Script script;
    const char* reply;
    std::vector<std::string> boxes;
};

class MisbehavingServerTest : public NetConnectionTest,
                              public ::testing::WithParamInterface<Misbehaviour> {};

// The connection's time-out is 1 second; the 3-second bound leaves room for start-up but fails a
// reader that ignores the time-out.
TEST_P(MisbehavingServerTest, EndsWithinTheTimeOutWithAClearReply) {
    ScriptedServer server(GetParam().script);
    auto connection = NetConnection::open(loopback(server.port(), 1s), reporter);
    ASSERT_TRUE(connection);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(connection->smtpReply(), GetParam().reply);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 3s);
    EXPECT_EQ(reporter.boxes, GetParam().boxes);
    // Nothing more is read from a conversation that broke.
    EXPECT_EQ(connection->pop3Reply().substr(0, 9), "(no reply");
    EXPECT_FALSE(connection->close());
}

INSTANTIATE_TEST_SUITE_P(Replies, MisbehavingServerTest,
                         ::testing::Values(Misbehaviour{"Silent",
                                                        [](int fd, std::stop_token stop) {
                                                            // The server never sends, so only the time-out ends
                                                            // the read, and that alone raises a box.
                                                            ScriptedServer::waitForClose(fd, stop);
                                                        },
                                                        "(no reply: time-out)",
                                                        {"ConnectionTimeout"}},
                                           Misbehaviour{"EndlessLine",
                                                        [](int fd, std::stop_token stop) {
                                                            // Sends '220 ' and then 64 KiB chunks with no line
                                                            // end until stopped or until the peer goes away;
                                                            // MSG_NOSIGNAL turns a closed peer into a failed
                                                            // send instead of a SIGPIPE.
                                                            const std::string chunk(65536, 'x');
                                                            ScriptedServer::sendAll(fd, "220 ");
                                                            while (!stop.stop_requested() &&
                                                                   ::send(fd, chunk.data(),
                                                                          chunk.size(),
                                                                          MSG_NOSIGNAL) > 0) {
                                                            }
                                                        },
                                                        "(no reply: line too long)",
                                                        {}},
                                           Misbehaviour{"ResetHalfWay",
                                                        [](int fd, std::stop_token) {
                                                            // One full line and half of the next, then a reset:
                                                            // the partial line must not be taken as the reply.
                                                            ScriptedServer::sendAll(
                                                                fd, "220-hello\r\n220 half");
                                                            std::this_thread::sleep_for(50ms);
                                                            ScriptedServer::reset(fd);
                                                        },
                                                        "(no reply: connection closed)",
                                                        {}}),
                         [](const auto& test) { return std::string(test.param.name); });

// A free port with no listener refuses the connection, and the .invalid top-level domain never
// resolves; the host name is the first parameter of its box.
TEST_F(NetConnectionTest, ConnectFailuresAreShownAndLeaveNoConnection) {
    EXPECT_FALSE(NetConnection::open(loopback(freeLoopbackPort()), reporter));
    EXPECT_FALSE(NetConnection::open({.host = "no-such-host.invalid", .port = 25}, reporter));
    EXPECT_EQ(reporter.boxes, (std::vector<std::string>{"ConnectFailed", "CantGetHostName"}));
    EXPECT_EQ(reporter.boxParams.at(1).at(0), "no-such-host.invalid");
}

TEST_F(NetConnectionTest, TriesEveryAddressOfTheName) {
    // "localhost" has ::1 and 127.0.0.1; the server listens on the IPv4 one only.
    ScriptedServer server([](int fd, std::stop_token stop) {
        ScriptedServer::sendAll(fd, "+OK ready\r\n");
        ScriptedServer::waitForClose(fd, stop);
    });
    auto connection = NetConnection::open({.host = "localhost", .port = server.port()}, reporter);
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->pop3Reply(), "+OK ready\r\n");
    EXPECT_TRUE(connection->peerIsLoopback());
    EXPECT_EQ(connection->localAddress(), "127.0.0.1");
}

// The second argument of sendCommand is how many leading characters are traced as they are. 'AUTH
// PLAIN ' is 11 and 'PASS ' is 5, so only the secret becomes '***'; without that argument the
// whole command is traced.
TEST_F(NetConnectionTest, TracesTheSecretOfACommandAsStars) {
    ScriptedServer server(
        [](int fd, std::stop_token stop) { ScriptedServer::waitForClose(fd, stop); });
    auto connection = NetConnection::open(loopback(server.port()), reporter);
    ASSERT_TRUE(connection);
    EXPECT_TRUE(connection->sendCommand("AUTH PLAIN dXNlcgB1c2VyAHNlY3JldA==", 11));
    EXPECT_TRUE(connection->sendCommand("PASS secret", 5));
    EXPECT_TRUE(connection->sendCommand("QUIT"));
    EXPECT_EQ(reporter.traces,
              (std::vector<std::string>{"C: AUTH PLAIN ***", "C: PASS ***", "C: QUIT"}));
}

TEST_F(NetConnectionTest, ImplicitTlsChecksTheCertificateAgainstTheHost) {
    // The 'localhost' certificate must be accepted whether the host is given by name or as
    // 127.0.0.1.
    for (const char* host : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        auto connection = NetConnection::open(
            {.host = host, .port = s_localhost->port, .tls = TlsMode::Implicit}, reporter);
        ASSERT_TRUE(connection);
        EXPECT_TRUE(connection->encrypted());
        ASSERT_TRUE(connection->send("hello\n"));
        std::string line;
        EXPECT_EQ(connection->readLine(line), ReadStatus::Line);
        EXPECT_EQ(withoutLineEnd(line), "olleh");
    }
    // A certificate made out to another name, and one from an authority nobody trusts.
    EXPECT_FALSE(NetConnection::open(
        {.host = "localhost", .port = s_elsewhere->port, .tls = TlsMode::Implicit}, reporter));
    // A fresh CA in its own folder; once this process trusts it instead of s_ca, the 'localhost'
    // server's certificate no longer verifies.
    TemporaryFolder strangers;
    const TestCa stranger(strangers.path());
    ASSERT_TRUE(stranger.ok());
    stranger.trustInThisProcess();
    EXPECT_FALSE(NetConnection::open(
        {.host = "localhost", .port = s_localhost->port, .tls = TlsMode::Implicit}, reporter));
    // Trust goes back to s_ca so that later tests can still reach the shared servers.
    s_ca->trustInThisProcess();
    EXPECT_EQ(reporter.boxes, (std::vector<std::string>{"TlsFailed", "TlsFailed"}));
}

} // namespace

} // namespace ravelin
