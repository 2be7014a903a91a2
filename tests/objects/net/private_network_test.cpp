// The mail and HTTP actions where the test needs a network of its own: servers on the well-known
// ports of implicit TLS, and a name server that never answers. Each case runs in a child process
// with its own network and mount namespaces (see support/private_network.h); the child checks
// what it sees and ends with status 0, or prints what went wrong and ends with 1.

#include "objects/action_run_fixture.h"
#include "objects/net/action_http_request.h"
#include "objects/net/action_receive_mail.h"
#include "objects/net/action_send_mail.h"
#include "objects/net/loopback_servers.h"
#include "objects/net/name_resolution.h"
#include "support/private_network.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <netinet/in.h>
#include <sstream>
#include <stop_token>
#include <sys/socket.h>
#include <thread>

#include <gtest/gtest.h>

namespace ravelin {

namespace {

using namespace std::chrono_literals;

// What the child found wrong, printed when it ends.
class ChildChecks {
public:
    void expect(bool condition, const std::string& what) {
        if (!condition) {
            m_failures << what << '\n';
        }
    }
    // The child's exit status: 0 when every check held.
    int result() const {
        std::cerr << m_failures.str();
        return m_failures.str().empty() ? 0 : 1;
    }

private:
    std::ostringstream m_failures;
};

class PrivateNetworkTest : public ActionRunTest {
protected:
    void SetUp() override {
        if (!privateNetworkPossible()) {
            GTEST_SKIP() << "this system permits no network namespace of the test's own";
        }
        // The child starts afresh, so that it may enter the namespaces before any thread runs.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    // Runs body in the child, where it leaves nothing behind: its servers and files go before the
    // child ends with body's result.
    static void inChild(const std::function<int(const std::filesystem::path&)>& body) {
        if (!enterPrivateNetwork()) {
            std::cerr << "could not enter a network namespace of the child's own\n";
            std::exit(2);
        }
        int status = 2;
        {
            const TemporaryFolder scratch;
            // Servers that drop their rights read from it.
            std::filesystem::permissions(scratch.path(), std::filesystem::perms(0755));
            status = body(scratch.path());
        }
        std::exit(status);
    }

    // Starts action and waits for its end; the time that took.
    std::chrono::steady_clock::duration runToEnd(OBJECT& action) {
        const auto begin = std::chrono::steady_clock::now();
        action.Start(store);
        while (action.Status() == kStatusRunning &&
               std::chrono::steady_clock::now() - begin < 120s) {
            std::this_thread::sleep_for(1ms);
        }
        return std::chrono::steady_clock::now() - begin;
    }

    std::string boxes() const {
        std::string text;
        for (const auto& box : ui.boxes) {
            text += box.key;
            for (const std::string& param : box.params) {
                text += " | " + param;
            }
            text += '\n';
        }
        return text;
    }

    std::string traces() const { return lineTexts("NetTrace"); }

    std::string lines() const {
        std::string text;
        for (const RunInfoLine& line : ui.runInfoLines) {
            text += line.key;
            for (const std::string& param : line.params) {
                text += " | " + param;
            }
            text += '\n';
        }
        return text;
    }
};

// Port 465 and 995 mean TLS from the first byte: the actions must not wait for a plain greeting
// there, nor ask for STARTTLS / STLS.
TEST_F(PrivateNetworkTest, MailOnTheImplicitTlsPortsIsEncryptedFromTheFirstByte) {
    const auto sendAndReceive = [this](const std::filesystem::path& scratch) {
        ChildChecks checks;
        const TestCa ca(scratch / "ca");
        ca.trustInThisProcess();
        const auto smtp = startSmtpServer(ca, scratch, 465, true);
        const auto pop3 = startPop3Server(ca, scratch, freeLoopbackPort(), 995);
        checks.expect(ca.ok() && waitForLoopbackPort(465, 1s) && waitForLoopbackPort(995, 1s),
                      "the servers did not start");

        auto& sender = add<ACTION_SEND_MAIL>(KindCode::SendMail);
        sender.setSettings({.sender = "reports@example.test",
                            .recipients = "admin@example.test\tAdmin",
                            .subject = "Over implicit TLS",
                            .body = "Sent encrypted.",
                            .server = "localhost",
                            .port = 465,
                            .timeout = 10,
                            .userId = kMailUser,
                            .password = kMailPassword});
        runToEnd(sender);
        checks.expect(store.returnCode() == returncode::kOk, "send failed:\n" + boxes() + lines());
        checks.expect(smtp->waitForMessages(1) &&
                          fileContent(smtp->messages().back()).ends_with("Sent encrypted.\r\n"),
                      "the message did not arrive");
        checks.expect(traces().find("STARTTLS") == std::string::npos, "STARTTLS on port 465");

        pop3->deliver("Subject: waiting\r\n\r\nFetched encrypted.\r\n");
        auto& receiver = add<ACTION_RECEIVE_MAIL>(KindCode::ReceiveMail);
        receiver.setSettings({.host = "localhost",
                              .port = 995,
                              .account = kMailUser,
                              .password = kMailPassword,
                              .multiExecute = false,
                              .timeout = 10,
                              .deleteAfter = false});
        ui.runInfoLines.clear();
        runToEnd(receiver);
        checks.expect(store.returnCode() == returncode::kOk,
                      "receive failed:\n" + boxes() + lines());
        checks.expect(store.textOf("RawMail").value_or("").ends_with("Fetched encrypted.\r\n"),
                      "the message was not fetched");
        checks.expect(traces().find("STLS") == std::string::npos, "STLS on port 995");
        return checks.result();
    };
    EXPECT_EXIT(inChild(sendAndReceive), ::testing::ExitedWithCode(0), "");
}

// A name server that takes every question and never answers, with a resolver configured to wait
// for it far longer than any action's time-out. False when that cannot be set up.
bool silenceTheNameService(const std::filesystem::path& folder) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound =
        ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    std::ofstream(folder / "resolv.conf")
        << "nameserver 127.0.0.1\noptions timeout:30 attempts:2\n";
    std::ofstream(folder / "nsswitch.conf") << "hosts: files dns\n";
    return bound && mountOver(folder / "resolv.conf", "/etc/resolv.conf") &&
           mountOver(folder / "nsswitch.conf", "/etc/nsswitch.conf");
}

// The name lookup has no time-out of its own; the action's bounds it, for the mail connections
// and for HTTP alike.
TEST_F(PrivateNetworkTest, ASilentNameServerFailsTheActionWithinItsTimeout) {
    const auto lookUpSilently = [this](const std::filesystem::path& scratch) {
        ChildChecks checks;
        checks.expect(silenceTheNameService(scratch), "could not silence the name service");

        auto& receiver = add<ACTION_RECEIVE_MAIL>(KindCode::ReceiveMail);
        receiver.setSettings({.host = "mail.silent.test", .port = 110, .timeout = 2});
        const auto mailTook = runToEnd(receiver);
        checks.expect(mailTook < 6s,
                      "the mail lookup took " + std::to_string(mailTook / 1ms) + " ms");
        checks.expect(store.returnCode() == returncode::kError, "the mail action did not fail");
        checks.expect(boxes().find("CantGetHostName | mail.silent.test | no answer from the name "
                                   "service within 2 seconds") != std::string::npos,
                      "no clear line for the mail lookup:\n" + boxes());

        auto& requester = add<ACTION_HTTP_REQUEST>(KindCode::HttpRequest);
        requester.setSettings({.url = "http://www.silent.test/", .timeout = "2"});
        const auto httpTook = runToEnd(requester);
        checks.expect(httpTook < 6s,
                      "the HTTP lookup took " + std::to_string(httpTook / 1ms) + " ms");
        checks.expect(store.returnCode() == returncode::kError, "the HTTP action did not fail");
        checks.expect(lines().find("HttpFailed | http://www.silent.test:80/ | the server name "
                                   "cannot be resolved: no answer from the name service within "
                                   "2 seconds") != std::string::npos,
                      "no clear line for the HTTP lookup:\n" + lines());

        // A run that ends does not wait for the name service either.
        std::stop_source stop;
        const std::jthread stopper([&stop] {
            std::this_thread::sleep_for(200ms);
            stop.request_stop();
        });
        const auto begin = std::chrono::steady_clock::now();
        const Resolution stopped = resolveHost("stop.silent.test", 25, 60s, stop.get_token());
        checks.expect(std::chrono::steady_clock::now() - begin < 5s && !stopped.addresses &&
                          stopped.failure == "the lookup was stopped",
                      "a stop request did not end the lookup: " + stopped.failure);
        return checks.result();
    };
    EXPECT_EXIT(inChild(lookUpSilently), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace ravelin
