// `ravelin-cli serve` in the foreground on a private runtime directory, asked through
// `ravelin-cli service`.

#include "service/control_socket.h"
#include "support/cli_process.h"
#include "support/server_process.h"
#include "support/temporary_folder.h"
#include "support/unprivileged.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// A job whose IMMEDIATE object is linked through its out plug to the in plug of a STOP object, so
// a run started on demand goes straight to its end.
const std::string kAskedJob =
    "<?xml version=\"1.0\"?>\n<TASKPOOL><OBJECTS>\n"
    " <IMMEDIATE Name=\"Start\"><PLUGS><PLUG Id=\"1\" Type=\"out\"/></PLUGS></IMMEDIATE>\n"
    " <STOP Name=\"End\"><PLUGS><PLUG Id=\"1\" Type=\"in\" Dir=\"180\"/></PLUGS></STOP>\n"
    "</OBJECTS><LINKS>\n"
    " <LINK FromObject=\"Start\" FromPlug=\"1\" ToObject=\"End\" ToPlug=\"1\"/>\n"
    "</LINKS></TASKPOOL>\n";

// A service over a folder holding the job "asked" and a broken job, answering in runtime.
class ServedFolder {
public:
    // Writes the two jobs, then launches the service with its runtime and state folders inside the
    // scratch folder and its console output captured in log(). It then polls every 20 ms, for up
    // to 20 s, until the control socket appears. Running out of time fails nothing here; the tests
    // check running() or the socket themselves.
    explicit ServedFolder(std::vector<std::string> environment = {}) {
        m_jobs.write("asked.atp", kAskedJob);
        m_jobs.write("broken.atp", "not a job");
        m_service = std::make_unique<ServerProcess>(
            ServerCommand{{std::string(RAVELIN_BIN_DIR) + "/ravelin-cli", "serve", "--log",
                           "console", "--runtime-dir", runtime().string(), "--state-dir",
                           (m_scratch.path() / "state").string(), m_jobs.path().string()},
                          withSettings(std::move(environment)),
                          log(),
                          {}});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(runtime() / "control") &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Points both settings folders into the scratch folder, so the served process and its settings
    // stay inside the test's own folders.
    std::vector<std::string> withSettings(std::vector<std::string> environment) const {
        environment.push_back("RAVELIN_USER_CONFIG_DIR=" + (m_scratch.path() / "user").string());
        environment.push_back("RAVELIN_MACHINE_CONFIG_DIR=" +
                              (m_scratch.path() / "machine").string());
        return environment;
    }
    std::filesystem::path runtime() const { return m_scratch.path() / "run"; }
    std::filesystem::path log() const { return m_scratch.path() / "serve.log"; }
    std::string logText() const {
        std::ifstream in(log());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Sends a request to this instance only: ask({"start-job", "asked"}) runs "ravelin-cli service
    // start-job asked --runtime-dir <scratch>/run".
    CliOutcome ask(std::vector<std::string> args) const {
        args.insert(args.begin(), "service");
        args.push_back("--runtime-dir");
        args.push_back(runtime().string());
        return runCliBinary(args);
    }
    ServerProcess& process() { return *m_service; }

private:
    TemporaryFolder m_scratch;
    TemporaryFolder m_jobs;
    // Declared last, so it is destroyed before the two folders it works in are removed.
    std::unique_ptr<ServerProcess> m_service;
};

// The status line of a job, split at its tabs.
std::vector<std::string> statusOf(const ServedFolder& served, std::string_view job) {
    // Asks the service afresh on each call and returns the first line whose first field is the
    // job, or an empty vector, on which the callers' at() throws.
    const CliOutcome status = served.ask({"status", "--tabs"});
    std::istringstream lines(status.out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream columns(line);
        for (std::string field; std::getline(columns, field, '\t');) {
            fields.push_back(field);
        }
        if (!fields.empty() && fields[0] == job) {
            return fields;
        }
    }
    return {};
}

TEST(CliServe, AnswersStatusStartsJobsAndReloads) {
    ServedFolder served;
    ASSERT_TRUE(served.process().running()) << served.logText();
    std::vector<std::string> asked = statusOf(served, "asked");
    // Checking the count first keeps the plain indexing below in range.
    ASSERT_EQ(asked.size(), 9U) << served.logText();
    EXPECT_EQ(asked[1], "waiting");
    EXPECT_EQ(asked[4], "-"); // no run yet
    EXPECT_EQ(statusOf(served, "broken").at(1), "failed");

    const CliOutcome started = served.ask({"start-job", "asked"});
    EXPECT_EQ(started.exitStatus, 0) << started.err;
    // Starting a job does not wait for it, so the status is polled every 50 ms for up to 10 s
    // until field 4 reports the run's result.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (statusOf(served, "asked").at(4) != "ok" && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    asked = statusOf(served, "asked");
    EXPECT_EQ(asked[4], "ok");
    EXPECT_NE(asked[2], "-");

    const CliOutcome unknown = served.ask({"start-job", "nothing"});
    EXPECT_EQ(unknown.exitStatus, 1);
    EXPECT_NE(unknown.err.find("no job named 'nothing'"), std::string::npos) << unknown.err;
    const CliOutcome broken = served.ask({"start-job", "broken"});
    EXPECT_EQ(broken.exitStatus, 1);
    // A reload succeeds even though the broken job still cannot be loaded; the status table then
    // names it with its reason.
    EXPECT_EQ(served.ask({"reload"}).exitStatus, 0);
    const CliOutcome table = served.ask({"status"});
    EXPECT_NE(table.out.find("JOB"), std::string::npos);
    EXPECT_NE(table.out.find("broken: the job cannot be loaded"), std::string::npos) << table.out;
    EXPECT_EQ(served.process().stop(), 0);
    // Stopping must end with exit status 0, and the console log must hold at least one line
    // beginning with the job's name and a tab.
    EXPECT_NE(served.logText().find("asked\t"), std::string::npos) << served.logText();
}

TEST(CliServe, RefusesOtherUsers) {
    ServedFolder served;
    ASSERT_TRUE(std::filesystem::exists(served.runtime() / "control")) << served.logText();
    struct stat socketStatus {};
    ASSERT_EQ(::stat((served.runtime() / "control").c_str(), &socketStatus), 0);
    // Only the owner and the group may read and write the control socket.
    EXPECT_EQ(socketStatus.st_mode & 0777, 0660U);
    // Runs askService in a process without privileges and maps the outcome: 0 when answered, 1
    // when the service refuses with "permission denied", 2 for any other failure.
    const auto askAsOther = [&] {
        return runUnprivileged([&] {
            const ControlReply reply = askService(served.runtime(), "status");
            if (reply.ok) {
                return 0;
            }
            return reply.error.find("permission denied") != std::string::npos ? 1 : 2;
        });
    };
    // The files keep others out; with them opened up, the service itself refuses.
    EXPECT_EQ(askAsOther(), 2);
    // Lets others pass through the parent folder and open the runtime folder and socket, so a
    // request reaches the service, which must then refuse it itself.
    std::filesystem::permissions(served.runtime().parent_path(),
                                 std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    std::filesystem::permissions(served.runtime(), std::filesystem::perms::all);
    std::filesystem::permissions(served.runtime() / "control", std::filesystem::perms::all);
    EXPECT_EQ(askAsOther(), 1);
    // The owner is still served after the files were opened up.
    EXPECT_EQ(served.ask({"status"}).exitStatus, 0);
    served.process().stop();
    EXPECT_NE(served.logText().find("refused a request of user"), std::string::npos);
}

// The datagrams a service manager would receive on its notification socket.
class NotificationSocket {
public:
    // A datagram socket bound to a path inside its own folder, with a 5 s receive timeout so that
    // waitFor returns instead of blocking forever.
    NotificationSocket() : m_descriptor(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (m_folder.path() / "notify").string();
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ::bind(m_descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        const timeval timeout{5, 0};
        ::setsockopt(m_descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~NotificationSocket() { ::close(m_descriptor); }
    NotificationSocket(const NotificationSocket&) = delete;
    NotificationSocket& operator=(const NotificationSocket&) = delete;
    std::string path() const { return (m_folder.path() / "notify").string(); }
    // The next datagram holding part, or "" when none came within a few seconds.
    std::string waitFor(std::string_view part) {
        char buffer[4096];
        while (true) {
            const ssize_t got = ::recv(m_descriptor, buffer, sizeof buffer, 0);
            if (got < 0) {
                return {};
            }
            std::string text(buffer, static_cast<std::size_t>(got));
            if (text.find(part) != std::string::npos) {
                return text;
            }
        }
    }

private:
    TemporaryFolder m_folder;
    int m_descriptor;
};

TEST(CliServe, TellsTheServiceManager) {
    NotificationSocket manager;
    // A watchdog interval of 400000 microseconds (0.4 s) is short enough that both pings arrive
    // well within the 5 s receive timeout.
    ServedFolder served({"NOTIFY_SOCKET=" + manager.path(), "WATCHDOG_USEC=400000"});
    // The ready message counts the loaded job and the broken one that failed to load.
    EXPECT_EQ(manager.waitFor("READY=1"), "READY=1\nSTATUS=serving 1 job, 1 failed to load");
    EXPECT_EQ(manager.waitFor("WATCHDOG=1"), "WATCHDOG=1");
    EXPECT_EQ(manager.waitFor("WATCHDOG=1"), "WATCHDOG=1"); // again while it rests
    EXPECT_EQ(served.process().stop(), 0);
    EXPECT_EQ(manager.waitFor("STOPPING=1"), "STOPPING=1");
}

} // namespace
} // namespace ravelin
