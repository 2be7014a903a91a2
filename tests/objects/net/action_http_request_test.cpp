/*
 * Tests the HTTP request action against shared loopback HTTP and HTTPS servers whose locations add
 * the redirections below. The fixture writes documents and adds a requester with an address and
 * time-out under the "Web" qualifier; runToEnd starts it and polls its status, because the fetch
 * goes on while the status says running. Results are read back from the Web variables in the
 * store, and failures are checked by return code and by the keys of level-3 lines. Other tests
 * cover address splitting, redirect resolution and the saved form.
 */
#include "core/job_file.h"
#include "objects/action_run_fixture.h"
#include "objects/net/action_http_request.h"
#include "objects/net/http_request_run.h"
#include "objects/net/loopback_servers.h"
#include "objects/net/scripted_server.h"

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

namespace ravelin {

namespace {

using namespace std::chrono_literals;

// Redirections of every kind the action follows, and one without end.
constexpr std::string_view kLocations = R"(
location = /moved { return 301 /chain; }
location = /chain { return 302 https://localhost:@TLSPORT@/dir/; }
location = /dir/ { return 307 page.html; }
location = /see-other { return 303 /page.html; }
location = /permanent { return 308 /page.html; }
location = /loop { return 302 /loop; }
)";

class HttpRequestTest : public ActionRunTest {
protected:
    // The server reference is bound before the body runs, so write can already use its documents
    // folder.
    HttpRequestTest() : http(LoopbackServers::instance().http(kLocations)) {
        write("page.html", "<p>Hello</p>\n");
        write("dir/page.html", "<p>Deep</p>\n");
        // Five bytes with a zero byte in the middle, to show that the body is cut there.
        write("zero.txt", std::string("ab\0cd", 5));
    }

    void write(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories((http.documents / name).parent_path());
        std::ofstream(http.documents / name, std::ios::binary) << bytes;
    }

    ACTION_HTTP_REQUEST& requester(const std::string& url, const std::string& timeout = "5") {
        auto& action = add<ACTION_HTTP_REQUEST>(KindCode::HttpRequest);
        action.setSettings({.url = url, .timeout = timeout});
        // The qualifier makes the results appear as Web.<name> variables.
        action.SetPropertyByName("Qualifier", "Web");
        return action;
    }

    int runToEnd(OBJECT& action) {
        action.Start(store);
        // Polls every millisecond for at most 60 seconds; a status still running after that is
        // returned as it is and fails the test.
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (action.Status() == kStatusRunning && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        return action.Status();
    }

    std::string text(const char* name) const {
        // Gives "(missing)" for an unset variable so that a failing expectation shows it.
        return store.textOf(std::string("Web.") + name).value_or("(missing)");
    }

    std::string plain(std::string_view path) const {
        return "http://localhost:" + std::to_string(http.port) + std::string(path);
    }

    std::vector<std::string> level3() const {
        std::vector<std::string> keys;
        for (const RunInfoLine& line : ui.runInfoLines) {
            if (line.level == 3) {
                keys.push_back(line.key);
            }
        }
        return keys;
    }

    HttpServer& http;
};

TEST_F(HttpRequestTest, AddressesSplitIntoTheirParts) {
    // Without a scheme, "HTTP" and port 80 are assumed, and https defaults to 443. An out-of-range
    // port such as 70000 is kept modulo 65536, which gives 4464, and an empty host stays empty.
    const std::pair<std::string_view, HttpAddress> cases[] = {
        {"example.test", {"HTTP", "example.test", 80, "/"}},
        {"example.test:8080", {"HTTP", "example.test", 8080, "/"}},
        {"https://example.test/a/b?c=d", {"https", "example.test", 443, "/a/b?c=d"}},
        {"ftp://example.test:70000/x", {"ftp", "example.test", 70000 % 65536, "/x"}},
        {"http:///path", {"http", "", 80, "/path"}},
    };
    for (const auto& [text, address] : cases) {
        EXPECT_EQ(splitHttpAddress(text), address) << text;
    }
    const HttpAddress from{"HTTP", "a.test", 8080, "/dir/"};
    // An absolute target replaces everything, one starting with "/" keeps the scheme, host and
    // port, and a bare name resolves against the folder "/dir/".
    EXPECT_EQ(redirectTarget(from, "https://b.test/x"),
              (HttpAddress{"https", "b.test", 443, "/x"}));
    EXPECT_EQ(redirectTarget(from, "/root"), (HttpAddress{"HTTP", "a.test", 8080, "/root"}));
    EXPECT_EQ(redirectTarget(from, "page"), (HttpAddress{"HTTP", "a.test", 8080, "/dir/page"}));
}

TEST_F(HttpRequestTest, FetchesAPageIntoResults) {
    const std::string url = "http://localhost:{Port}/page.html";
    store.setText("Port", std::to_string(http.port));
    auto& action = requester(url);
    ASSERT_EQ(runToEnd(action), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(text("HttpContent"), "<p>Hello</p>\n");
    // "<p>Hello</p>\n" is 12 characters plus the newline, so 13 bytes.
    EXPECT_EQ(store.numberOf("Web.HttpSize"), 13);
    EXPECT_EQ(text("HttpServer"), "localhost");
    EXPECT_EQ(text("HttpProtocol"), "http");
    EXPECT_EQ(store.numberOf("Web.HttpPort"), http.port);
    // HttpUrl keeps the address as configured, with its placeholders unexpanded.
    EXPECT_EQ(text("HttpUrl"), url);

    // Again on the same action: the connection is used again.
    ASSERT_EQ(runToEnd(action), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kOk);
}

// One action started again and again fetches what each start's settings expand to, whether the
// start before asked for the same address, was redirected or failed its checks.
TEST_F(HttpRequestTest, EachStartFetchesItsOwnAddress) {
    write("other.html", "<p>Other</p>\n");
    auto& action = requester("http://localhost:{Port}{Page}", "{Wait}");
    store.setText("Port", std::to_string(http.port));
    const struct {
        const char* page;
        const char* wait;
        const char* content; // null for a start that fails
    } starts[] = {
        {"/page.html", "5", "<p>Hello</p>\n"},  {"/page.html", "5", "<p>Hello</p>\n"},
        {"/other.html", "5", "<p>Other</p>\n"}, {"/other.html", "0", nullptr},
        {"/see-other", "5", "<p>Hello</p>\n"},  {"/other.html", "5", "<p>Other</p>\n"},
        {"/see-other", "5", "<p>Hello</p>\n"},  {"/page.html\n", "5", nullptr},
        {"/page.html", "5", "<p>Hello</p>\n"},
    };
    // A start with wait "0" or with a page ending in a newline gives an error, and the next start
    // still fetches its own page.
    for (const auto& start : starts) {
        SCOPED_TRACE(testing::Message() << start.page << " within " << start.wait);
        store.setText("Page", start.page);
        store.setText("Wait", start.wait);
        ASSERT_EQ(runToEnd(action), kStatusFinished);
        if (start.content == nullptr) {
            EXPECT_EQ(store.returnCode(), returncode::kError);
        } else {
            EXPECT_EQ(store.returnCode(), returncode::kOk);
            EXPECT_EQ(text("HttpContent"), start.content);
        }
    }
}

// /moved returns 301 to /chain, which sends a 302 to the TLS server's /dir/, whose 307 leads to
// page.html there; the server, protocol and port therefore reflect the last hop.
TEST_F(HttpRequestTest, FollowsRedirectionsAcrossServersAndProtocols) {
    ASSERT_EQ(runToEnd(requester(plain("/moved"))), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kOk) << testing::PrintToString(ui.runInfoKeys());
    EXPECT_EQ(text("HttpContent"), "<p>Deep</p>\n");
    EXPECT_EQ(text("HttpServer"), "localhost");
    EXPECT_EQ(text("HttpProtocol"), "https");
    EXPECT_EQ(store.numberOf("Web.HttpPort"), http.tlsPort);
    // A 303 and a 308 also reach the page.
    for (const char* path : {"/see-other", "/permanent"}) {
        ASSERT_EQ(runToEnd(requester(plain(path))), kStatusFinished);
        EXPECT_EQ(text("HttpContent"), "<p>Hello</p>\n") << path;
    }
}

TEST_F(HttpRequestTest, BodyEndsAtAZeroByte) {
    ASSERT_EQ(runToEnd(requester(plain("/zero.txt"))), kStatusFinished);
    // Content and size stop before the zero byte, giving "ab" and 2.
    EXPECT_EQ(text("HttpContent"), "ab");
    EXPECT_EQ(store.numberOf("Web.HttpSize"), 2);
}

struct BadRequest {
    const char* name;
    std::string url;
    std::string timeout;
    std::vector<std::string> lines;
};

TEST_F(HttpRequestTest, FailuresGiveALineAndError) {
    // One byte over the body limit.
    write("big.bin", std::string(kMaxHttpBody + 1, 'x'));
    // This server accepts connections and waits for the client to close without answering, so only
    // the one-second time-out ends the request.
    ScriptedServer silent(
        [](int fd, std::stop_token stop) { ScriptedServer::waitForClose(fd, stop); });
    const std::string tls = "https://127.0.0.1:" + std::to_string(http.tlsPort) + "/page.html";
    // The time-out check rejects 101 and non-numbers. freeLoopbackPort gives a port with no
    // listener, so the connection is refused, and a line break in the address fails the request.
    const BadRequest cases[] = {
        {"no host", "http:///x", "5", {"NeedServer"}},
        {"port zero", "localhost:0/x", "5", {"BadHttpPort"}},
        {"time-out no number", plain("/page.html"), "soon", {"BadHttpTimeout"}},
        {"time-out too long", plain("/page.html"), "101", {"BadHttpTimeout"}},
        {"missing page", plain("/missing"), "5", {"HttpStatus"}},
        {"endless redirections", plain("/loop"), "5", {"HttpTooManyRedirects"}},
        {"too large", plain("/big.bin"), "5", {"HttpTooLarge"}},
        {"refused", "localhost:" + std::to_string(freeLoopbackPort()), "5", {"HttpFailed"}},
        {"unresolvable", "no-such-host.invalid/x", "5", {"HttpFailed"}},
        {"silent server", "127.0.0.1:" + std::to_string(silent.port()), "1", {"HttpFailed"}},
        {"line break", plain("/page.html\r\nX: y"), "5", {"HttpFailed"}},
        {"unsupported protocol", "ftp://localhost/x", "5", {"HttpFailed"}},
    };
    for (const BadRequest& c : cases) {
        SCOPED_TRACE(c.name);
        // The lines are cleared for each case so that only this case's lines are compared.
        ui.runInfoLines.clear();
        const auto begin = std::chrono::steady_clock::now();
        ASSERT_EQ(runToEnd(requester(c.url, c.timeout)), kStatusFinished);
        // Every failure must end well within 10 seconds, the silent server included.
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 10s);
        EXPECT_EQ(store.returnCode(), returncode::kError);
        // Each failure adds exactly one level-3 line, with the given key.
        EXPECT_EQ(level3(), c.lines);
    }
    // A certificate made out to the name checks out; unset trust does not.
    ASSERT_EQ(runToEnd(requester(tls)), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kOk);
}

TEST_F(HttpRequestTest, FileFormAndInformation) {
    auto& action = requester("http://{Par.Host}/status", "{Par.Wait}");
    // The settings are saved as attributes with their placeholders unexpanded.
    const std::string saved = jobText(job, false);
    EXPECT_NE(saved.find(" options=\"0\" timeout=\"{Par.Wait}\" url=\"http://{Par.Host}/status\""),
              std::string::npos)
        << saved;
    TASKPOOL copy(standardKinds());
    ASSERT_TRUE(pasteJobText(copy, saved).ok());
    auto& read = dynamic_cast<ACTION_HTTP_REQUEST&>(*copy.objects().front());
    EXPECT_EQ(read.settings(), action.settings());
    read.clearSelection();
    // With its selection cleared, the pasted copy writes the same text as the original.
    EXPECT_EQ(jobText(copy, false), saved);
    const Catalogue texts = Catalogue::fromText(
        "[INFO]\nObjClassAction=Aktion\n[INFOPROMPT]\nHttpRequestUrl=Adresse\n");
    // The last information row shows the address under the catalogue's prompt, unexpanded.
    EXPECT_EQ(action.FillInfoList(texts).back(), (InfoRow{"Adresse", "http://{Par.Host}/status"}));
}

} // namespace

} // namespace ravelin
