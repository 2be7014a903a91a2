/*
 * Tests how PlatformSystemLog delivers one entry: to the journal socket as fields when something
 * listens there, otherwise to the syslog socket as a single line. LogDaemon binds a datagram
 * socket at each path in the temporary folder and reads without blocking, so a test can see which
 * socket, if any, got the entry. write returns false when neither socket took the entry.
 */
#include "platform/file_descriptor.h"
#include "platform/system_log.h"
#include "support/temporary_folder.h"

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// A datagram socket bound at a path, standing in for a log daemon.
class LogDaemon {
public:
    // Binding creates the socket file at the path, which is what the log looks for.
    explicit LogDaemon(const std::string& path) : m_socket(::socket(AF_UNIX, SOCK_DGRAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // One byte is left for the terminating zero that the zero-initialised address already
        // holds.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(m_socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    // The next entry received, or "" when none is waiting.
    std::string received() {
        char buffer[8192];
        // MSG_DONTWAIT makes an empty queue return at once, and that becomes "".
        const ssize_t got = ::recv(m_socket.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
    }
    // Closing leaves the socket file behind with no one reading it, so sends to it fail.
    void stop() { m_socket.reset(); }

private:
    FileDescriptor m_socket;
};

class SystemLogTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    // Declared after folder, so the folder exists before these paths and log are built from it.
    std::string journalPath = (folder.path() / "journal").string();
    std::string syslogPath = (folder.path() / "log").string();
    PlatformSystemLog log{{journalPath, syslogPath}};
    const SystemLogEntry entry{"Runhost", SystemLogPriority::Warning, 1,
                               "Backup \xFC"
                               "ber\nNacht"};
};

TEST_F(SystemLogTest, TheJournalTakesTheEntryAsFieldsWithTheTextWhole) {
    LogDaemon journal(journalPath);
    LogDaemon syslog(syslogPath);
    ASSERT_TRUE(log.write(entry));
    const std::string text = "Backup \xC3\xBC"
                             "ber\nNacht";
    const std::string message = journal.received();
    // A text with a line feed goes with its length: eight bytes, least significant first.
    EXPECT_EQ(message.substr(0, 8), "MESSAGE\n");
    // The text is 18 bytes: 7 for "Backup ", 2 for the non-ASCII character, 3 for "ber", 1 for the
    // line feed and 5 for "Nacht"; 18 is 0x12.
    EXPECT_EQ(message.substr(8, 8), std::string("\x12\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(message.substr(16), text + "\nPRIORITY=4\nSYSLOG_IDENTIFIER=Runhost\n"
                                         "RAVELIN_EVENT_ID=1\n");
    // Once the journal has taken the entry, it is not sent to syslog as well.
    EXPECT_EQ(syslog.received(), "");
}

TEST_F(SystemLogTest, WithoutAJournalTheSyslogDaemonTakesIt) {
    LogDaemon syslog(syslogPath);
    ASSERT_TRUE(log.write(entry));
    const std::string message = syslog.received();
    // 12 is 8 times facility 1 plus priority 4, following the syslog PRI rule.
    EXPECT_TRUE(message.starts_with("<12>")) << message;
    EXPECT_NE(message.find(" Runhost["), std::string::npos) << message;
    EXPECT_TRUE(message.ends_with("]: Backup \xC3\xBC"
                                  "ber\nNacht"))
        << message;
}

TEST_F(SystemLogTest, AnEntryNoDaemonTookIsReportedAsNotWritten) {
    EXPECT_FALSE(log.write(entry)) << "no sockets at all";
    LogDaemon journal(journalPath);
    LogDaemon syslog(syslogPath);
    journal.stop();
    syslog.stop();
    EXPECT_FALSE(log.write(entry)) << "sockets nobody listens on";
}

} // namespace
} // namespace ravelin
