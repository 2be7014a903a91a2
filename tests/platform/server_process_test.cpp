#include "support/server_process.h"
#include "support/temporary_folder.h"

#include <csignal>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// The servers the protocol tests start fork helpers of their own; none may outlive the test.
TEST(ServerProcess, StopsTheServerAndEverythingItForked) {
    const TemporaryFolder folder;
    const int port = freeLoopbackPort();
    ASSERT_GT(port, 0);
    const auto childPid = folder.path() / "child.pid";
    pid_t child = 0;
    {
        ServerProcess server({{"sh", "-c",
                               "sleep 60 & echo $! > child.pid; exec python3 -m http.server " +
                                   std::to_string(port) + " --bind 127.0.0.1"},
                              {},
                              folder.path() / "server.log",
                              folder.path()});
        ASSERT_TRUE(waitForLoopbackPort(port, std::chrono::seconds(20)));
        EXPECT_TRUE(server.running());
        std::ifstream(childPid) >> child;
        ASSERT_GT(child, 0);
        EXPECT_EQ(::kill(child, 0), 0);
    }
    EXPECT_FALSE(waitForLoopbackPort(port, std::chrono::milliseconds(0)));
    // The forked sleep is gone (a zombie at most, reaped by init).
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    std::string line;
    while (std::getline(status, line) && line.rfind("State:", 0) != 0) {
    }
    EXPECT_TRUE(line.empty() || line.find('Z') != std::string::npos) << line;
}

TEST(ServerProcess, AProgramThatIsMissingDoesNotRun) {
    ServerProcess server({{"ravelin-no-such-server"}, {}, {}, {}});
    EXPECT_FALSE(server.running());
}

} // namespace
} // namespace ravelin
