// The HTTP request action inside a real run loop: the loop rests on the transfer's sockets and
// wakes when the answer comes, a stop ends a transfer at once, and transfers of several actions
// go on side by side.

#include "core/job_run.h"
#include "objects/action_run_fixture.h"
#include "objects/net/scripted_server.h"

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sys/socket.h>
#include <thread>

#include <gtest/gtest.h>

namespace ravelin {

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kPage = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nHello";

// Reads a request up to its empty line; false when the peer went or stop was set first.
bool readRequest(int fd, std::stop_token stop) {
    std::string received;
    while (!stop.stop_requested() && received.find("\r\n\r\n") == std::string::npos) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 50) <= 0) {
            continue;
        }
        char buffer[1024];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return false;
        }
        received.append(buffer, static_cast<std::size_t>(got));
    }
    return !stop.stop_requested();
}

std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::string plug(const char* dir, int id, const char* type) {
    return std::string("<PLUG Dir=\"") + dir + "\" Id=\"" + std::to_string(id) +
           "\" Pos=\"75\" Type=\"" + type + "\" Val=\"-1\"/>";
}

// A job whose start event sends a token to an HTTP request action for each of urls, named
// "Get1", "Get2"...
std::string jobText(const std::vector<std::string>& urls) {
    std::string objects = "<IMMEDIATE Active=\"1\" Name=\"Start\" Outline=\"0,0,150,150\"><PLUGS>" +
                          plug("0", 1, "out") + "</PLUGS></IMMEDIATE>\n";
    std::string links;
    for (std::size_t index = 0; index < urls.size(); ++index) {
        const std::string name = "Get" + std::to_string(index + 1);
        const std::string top = std::to_string(200 * index);
        objects += "<HTTP-REQUEST Active=\"1\" Name=\"" + name + "\" Outline=\"300," + top +
                   ",450," + std::to_string(200 * index + 150) +
                   "\" options=\"0\" timeout=\"5\" url=\"" + urls[index] + "\"><PLUGS>" +
                   plug("180", 1, "in") + plug("0", 2, "out") + "</PLUGS></HTTP-REQUEST>\n";
        links += "<LINK FromObject=\"Start\" FromPlug=\"1\" ToObject=\"" + name +
                 "\" ToPlug=\"1\" Active=\"1\"/>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<TASKPOOL Demo=\"0\" Name=\"Rest\" "
           "ReadOnly=\"0\" Version=\"1.0.0.0\">\n<OBJECTS>\n" +
           objects + "</OBJECTS>\n<LINKS>\n" + links + "</LINKS>\n</TASKPOOL>\n";
}

class HttpRequestRestTest : public ActionRunTest {
protected:
    HttpRequestRestTest() {
        run.wake = [this] { stopSignal.wake(); };
        run.flowEnded = [this](const OBJECT&, int code) { returnCodes.push_back(code); };
    }

    // Loads a job fetching urls and starts it.
    void start(const std::vector<std::string>& urls) {
        const std::string path = pathOf("rest.atp");
        std::ofstream(path) << jobText(urls);
        ASSERT_TRUE(jobRun.load(path).ok());
        ASSERT_TRUE(jobRun.start(1));
    }

    StopSignal stopSignal;
    JobRun jobRun{standardKinds(), run};
    // The return codes of the ends of the flows, in the order they ended.
    std::vector<int> returnCodes;
};

std::string local(int port) {
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

TEST_F(HttpRequestRestTest, RestingRunWakesOnTheAnswerWithoutSpinning) {
    ScriptedServer slow([](int fd, std::stop_token stop) {
        if (readRequest(fd, stop)) {
            std::this_thread::sleep_for(300ms);
            ScriptedServer::sendAll(fd, kPage);
        }
        ScriptedServer::waitForClose(fd, stop);
    });
    start({local(slow.port())});

    const auto begin = std::chrono::steady_clock::now();
    const auto cpuBefore = threadCpuTime();
    EXPECT_EQ(jobRun.runUntil(stopSignal, [this] { return jobRun.idle(); }), RunEnd::Finished);
    // Not a measurement: a loop that waited for its next second, or polled without rest, would
    // be far beyond these bounds.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 900ms);
    EXPECT_LT(threadCpuTime() - cpuBefore, 150ms);
    EXPECT_EQ(returnCodes, std::vector<int>{returncode::kOk});
}

TEST_F(HttpRequestRestTest, StopEndsATransferAtOnce) {
    std::atomic<bool> closedByClient = false;
    ScriptedServer silent([&closedByClient](int fd, std::stop_token stop) {
        readRequest(fd, stop);
        ScriptedServer::waitForClose(fd, stop);
        closedByClient = !stop.stop_requested();
    });
    start({local(silent.port())});
    const std::jthread stopper([this] {
        std::this_thread::sleep_for(200ms);
        stopSignal.set();
    });
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(jobRun.runUntil(stopSignal), RunEnd::Stopped);
    jobRun.end();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 900ms);
    for (int tries = 0; tries < 100 && !closedByClient; ++tries) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(closedByClient) << "the connection outlived the run";
}

// Each server answers only once both have their request: transfers one after the other would
// each get a refusal.
TEST_F(HttpRequestRestTest, TwoActionsTransferSideBySide) {
    std::mutex mutex;
    std::condition_variable arrived;
    int requests = 0;
    const auto answerWhenBothAsked = [&](int fd, std::stop_token stop) {
        if (readRequest(fd, stop)) {
            std::unique_lock lock(mutex);
            ++requests;
            arrived.notify_all();
            const bool both = arrived.wait_for(lock, 3s, [&] { return requests == 2; });
            lock.unlock();
            ScriptedServer::sendAll(fd, both ? kPage
                                             : "HTTP/1.1 503 Alone\r\nContent-Length: 0\r\n\r\n");
        }
        ScriptedServer::waitForClose(fd, stop);
    };
    ScriptedServer first(answerWhenBothAsked);
    ScriptedServer second(answerWhenBothAsked);
    start({local(first.port()), local(second.port())});
    EXPECT_EQ(jobRun.runUntil(stopSignal, [this] { return jobRun.idle(); }), RunEnd::Finished);
    EXPECT_EQ(returnCodes, (std::vector<int>{returncode::kOk, returncode::kOk}))
        << testing::PrintToString(ui.runInfoKeys());
}

// A name to look up does not hold the run's thread: the action starts at once, and the answer
// wakes the resting run.
TEST_F(HttpRequestRestTest, NameLookupWakesTheRun) {
    ScriptedServer server([](int fd, std::stop_token stop) {
        if (readRequest(fd, stop)) {
            ScriptedServer::sendAll(fd, kPage);
        }
        ScriptedServer::waitForClose(fd, stop);
    });
    int wakes = 0;
    run.wake = [&] {
        ++wakes;
        stopSignal.wake();
    };
    start({"http://localhost:" + std::to_string(server.port()) + "/"});
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(jobRun.runUntil(stopSignal, [this] { return jobRun.idle(); }), RunEnd::Finished);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 900ms);
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(returnCodes, std::vector<int>{returncode::kOk});
}

} // namespace

} // namespace ravelin
