/*
 * Tests for the receive-mail action against a POP3 server on the loopback interface. The fixture
 * clears the shared mailbox and points the run's settings at a settings store in a temporary
 * folder. Each test follows the same order: build settings from basic(), add the action with
 * receiver(), start it on the store, then check its status, the return code and the
 * "In."-qualified variables. The exchanged commands are checked through the NetTrace run-info
 * lines that traces() gathers. One case swaps the shared mailbox for a scripted server so that it
 * can send unusual STAT replies.
 */
#include "core/job_file.h"
#include "objects/action_run_fixture.h"
#include "objects/net/action_receive_mail.h"
#include "objects/net/loopback_servers.h"
#include "objects/net/scripted_server.h"
#include "platform/settings_store.h"

#include <algorithm>
#include <sys/socket.h>
#include <thread>

#include <gtest/gtest.h>

namespace ravelin {

namespace {

using namespace std::chrono_literals;

class ReceiveMailTest : public ActionRunTest {
protected:
    // The POP3 server is shared by all tests, so it is emptied here; otherwise mail from an
    // earlier test would be counted as delivered in this one.
    ReceiveMailTest() : pop3(LoopbackServers::instance().pop3()) {
        pop3.clear();
        run.settings = &settings;
    }

    // The "In" qualifier is why every check reads variables named "In.MailNr", "In.RawMail" and
    // "In.MailSize".
    ACTION_RECEIVE_MAIL& receiver(const ReceiveMailSettings& s) {
        auto& action = add<ACTION_RECEIVE_MAIL>(KindCode::ReceiveMail);
        action.setSettings(s);
        action.SetPropertyByName("Qualifier", "In");
        return action;
    }

    // The timeout of 5 is a valid value; BadSettingsAndUnreachableServers shows that -1 is
    // rejected with BadMailTimeout.
    ReceiveMailSettings basic() const {
        ReceiveMailSettings s;
        s.host = "localhost";
        s.port = pop3.port;
        s.account = kMailUser;
        s.password = kMailPassword;
        s.timeout = 5;
        return s;
    }

    // The commands of the conversation, or with replies every traced line.
    std::string traces(bool replies = true) const {
        std::string text;
        for (const RunInfoLine& line : ui.runInfoLines) {
            // With replies false, only client lines ("C: ") are kept, so the expected text is the
            // bare command sequence, such as "C: CAPA\nC: STLS\n...". The first parameter of a
            // NetTrace line holds the whole traced line.
            if (line.key == "NetTrace" && (replies || line.params.at(0).starts_with("C: "))) {
                text += line.params.at(0) + "\n";
            }
        }
        return text;
    }

    // The mailbox's expunge happens as the server ends the session; give it a moment.
    std::size_t countAfterQuit() const {
        // Polls at most 100 times with 10 ms between polls, about one second in all, and returns
        // as soon as the mailbox is empty. A nonzero result means the deletions never took effect.
        for (int i = 0; i < 100 && pop3.count() > 0; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        return pop3.count();
    }

    Pop3Server& pop3;
    TemporaryFolder settingsFolder;
    // Uses separate user and machine folders, so a test can write login data to the machine hive
    // alone and see the action fall back on it.
    SettingsStore settings{settingsFolder.path() / "user", settingsFolder.path() / "machine",
                           "Software\\Test"};
};

TEST_F(ReceiveMailTest, EveryMessageIsARecordAndDeletedAfterwards) {
    // The second message has lines starting with one and two dots, and the third has a
    // 20000-character body. The raw text read back must match byte for byte, so dot-stuffing has
    // to be undone and a long body must arrive whole.
    const std::vector<std::string> messages = {
        "From: a@example.test\r\nSubject: one\r\n\r\nfirst\r\n",
        "From: b@example.test\r\nSubject: two\r\n\r\n.starts with a dot\r\n..two dots\r\n.\r\n",
        "From: c@example.test\r\nSubject: three\r\n\r\n" + std::string(20000, 'x') + "\r\n",
    };
    for (const std::string& message : messages) {
        pop3.deliver(message);
    }
    auto& action = receiver(basic());
    action.Start(store);
    for (std::size_t i = 0; i < messages.size(); ++i) {
        // For each of the three messages the action is expected to report kStatusMulti, an ok
        // code, MailNr i+1, the raw text and a size equal to the message's byte count.
        ASSERT_EQ(action.Status(), kStatusMulti) << i;
        EXPECT_EQ(store.returnCode(), returncode::kOk);
        EXPECT_EQ(store.numberOf("In.MailNr"), static_cast<int>(i + 1));
        EXPECT_EQ(store.textOf("In.RawMail"), messages[i]);
        EXPECT_EQ(store.numberOf("In.MailSize"), static_cast<int>(messages[i].size()));
    }
    // Once the three messages are used up, the status is finished and the code is kOutOfData,
    // while MailNr stays at the last message, 3.
    EXPECT_EQ(action.Status(), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kOutOfData);
    EXPECT_EQ(store.numberOf("In.MailNr"), 3);
    EXPECT_EQ(countAfterQuit(), 0u);

    const std::string trace = traces();
    EXPECT_NE(trace.find("C: STLS\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("C: PASS ***\n"), std::string::npos);
    // The password is masked as "***" in the trace, so its clear text must not appear anywhere.
    EXPECT_EQ(trace.find(kMailPassword), std::string::npos);
    // The mailbox is smaller than a message may be: one exchange per message, as poplib has.
    EXPECT_NE(trace.find("C: PASS ***\nS: +OK Logged in.\nC: STAT\n"), std::string::npos);
    EXPECT_EQ(trace.find("C: LIST"), std::string::npos);
    // After deleting message 3, the action asks for message 4; only then does the session end with
    // QUIT. That last RETR is where the out-of-data end comes from.
    EXPECT_TRUE(traces(false).ends_with("C: DELE 3\nC: RETR 4\nC: QUIT\n")) << trace;
    EXPECT_EQ(ui.runInfoKeys().back(), "CloseTcpConnection");
}

TEST_F(ReceiveMailTest, SingleFetchKeepsTheMailbox) {
    pop3.deliver("Subject: one\r\n\r\nfirst\r\n");
    pop3.deliver("Subject: two\r\n\r\nsecond\r\n");
    ReceiveMailSettings s = basic();
    // Turning off both multi-execute and delete-after should fetch exactly one message and leave
    // both in the mailbox, which the count of 2 confirms.
    s.multiExecute = false;
    s.deleteAfter = false;
    auto& action = receiver(s);
    action.Start(store);
    EXPECT_EQ(action.Status(), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(store.numberOf("In.MailNr"), 1);
    EXPECT_EQ(store.textOf("In.RawMail"), "Subject: one\r\n\r\nfirst\r\n");
    EXPECT_EQ(traces(false), "C: CAPA\nC: STLS\nC: USER mailer\nC: PASS ***\nC: STAT\n"
                             "C: RETR 1\nC: QUIT\n");
    EXPECT_EQ(pop3.count(), 2u);
}

TEST_F(ReceiveMailTest, EmptyMailboxWithTheMachineSettingsLogin) {
    // Account and password are cleared from the action's settings, so the login can only come from
    // these machine-hive values. An empty mailbox then ends with kOutOfData and MailNr 0.
    settings.writeString("Pop3server", "Account", kMailUser, Hive::Machine);
    settings.writeString("Pop3server", "Password", kMailPassword, Hive::Machine);
    ReceiveMailSettings s = basic();
    s.account.clear();
    s.password.clear();
    auto& action = receiver(s);
    action.Start(store);
    EXPECT_EQ(action.Status(), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kOutOfData);
    EXPECT_EQ(store.numberOf("In.MailNr"), 0);
}

TEST_F(ReceiveMailTest, WrongPasswordEndsAfterPass) {
    ReceiveMailSettings s = basic();
    s.password = "wrong";
    auto& action = receiver(s);
    action.Start(store);
    EXPECT_EQ(action.Status(), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    std::vector<std::string> params;
    // Keeps the last POP3ServerResponse line. Its two parameters are the server's reply and the
    // command that drew it.
    for (const RunInfoLine& line : ui.runInfoLines) {
        if (line.key == "POP3ServerResponse") {
            params = line.params;
        }
    }
    ASSERT_EQ(params.size(), 2u);
    EXPECT_TRUE(params[0].starts_with("-ERR")) << params[0];
    EXPECT_EQ(params[1], "PASS");
    // After the failed PASS no STAT is sent; the session goes straight to QUIT.
    EXPECT_EQ(traces(false), "C: CAPA\nC: STLS\nC: USER mailer\nC: PASS ***\nC: QUIT\n");
}

TEST_F(ReceiveMailTest, BadSettingsAndUnreachableServers) {
    struct Case {
        const char* name;
        void (*change)(ReceiveMailSettings&);
        const char* line;
        const char* box;
    };
    // Port and timeout faults are reported as run-info lines with no box. Name-lookup and connect
    // faults are reported as a box, so line is null for them.
    const Case cases[] = {
        {"port", [](ReceiveMailSettings& s) { s.port = 0; }, "BadMailPort", nullptr},
        {"time-out", [](ReceiveMailSettings& s) { s.timeout = -1; }, "BadMailTimeout", nullptr},
        {"host", [](ReceiveMailSettings& s) { s.host = "no-such-host.invalid"; }, nullptr,
         "CantGetHostName"},
        {"refused", [](ReceiveMailSettings& s) { s.port = freeLoopbackPort(); }, nullptr,
         "ConnectFailed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's ui collects entries across loop passes, so it is cleared here to keep each
        // case's checks to its own entries.
        ui.runInfoLines.clear();
        ui.boxes.clear();
        ReceiveMailSettings s = basic();
        c.change(s);
        auto& action = receiver(s);
        action.Start(store);
        EXPECT_EQ(action.Status(), kStatusFinished);
        EXPECT_EQ(store.returnCode(), returncode::kError);
        if (c.line != nullptr) {
            EXPECT_EQ(ui.runInfoKeys().back(), c.line);
        }
        EXPECT_EQ(ui.boxKeys(),
                  c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    }
}

// Where the mailbox may hold a message too large to fetch (its STAT says so, or says nothing
// usable), each message's size is asked for first, and a message too large is never sent.
TEST_F(ReceiveMailTest, MessageTooLargeToHoldIsNotFetched) {
    // The first reply declares a single message larger than the action will hold. The others give
    // no count, no size, an unparsable count or an error. In every case the action must fall back
    // to LIST 1, see the size of 999999999 and stop before RETR with MailTooLarge.
    for (const std::string stat : {"+OK 1 999999999", "+OK", "+OK 1", "+OK many 5", "-ERR busy"}) {
        SCOPED_TRACE(stat);
        ui.runInfoLines.clear();
        ScriptedServer server([stat](int fd, std::stop_token stop) {
            ScriptedServer::sendAll(fd, "+OK ready\r\n");
            char buffer[512];
            std::string pending;
            while (!stop.stop_requested()) {
                const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
                // A closed or failed read ends the server thread, which ends the session from the
                // server side.
                if (count <= 0) {
                    return;
                }
                pending.append(buffer, static_cast<std::size_t>(count));
                std::size_t end = 0;
                // Commands can arrive split across reads or several in one read. Only complete
                // CRLF-terminated commands are taken from pending, and any partial tail waits for
                // the next recv.
                while ((end = pending.find("\r\n")) != std::string::npos) {
                    const std::string command = pending.substr(0, end);
                    pending.erase(0, end + 2);
                    // CAPA is refused, which leaves the action with no announced capabilities.
                    // STLS and any other command besides STAT, LIST and QUIT just get "+OK".
                    if (command.starts_with("CAPA")) {
                        ScriptedServer::sendAll(fd, "-ERR no capabilities\r\n");
                    } else if (command.starts_with("STAT")) {
                        ScriptedServer::sendAll(fd, stat + "\r\n");
                    } else if (command.starts_with("LIST")) {
                        ScriptedServer::sendAll(fd, "+OK 1 999999999\r\n");
                    } else if (command.starts_with("QUIT")) {
                        ScriptedServer::sendAll(fd, "+OK bye\r\n");
                        return;
                    } else {
                        ScriptedServer::sendAll(fd, "+OK\r\n");
                    }
                }
            }
        });
        ReceiveMailSettings s = basic();
        // Targets the scripted server's own port on the loopback address instead of the shared
        // mailbox.
        s.host = "127.0.0.1";
        s.port = server.port();
        auto& action = receiver(s);
        action.Start(store);
        EXPECT_EQ(action.Status(), kStatusFinished);
        EXPECT_EQ(store.returnCode(), returncode::kError);
        EXPECT_NE(std::find(ui.runInfoKeys().begin(), ui.runInfoKeys().end(), "MailTooLarge"),
                  ui.runInfoKeys().end());
        EXPECT_NE(traces().find("C: LIST 1\n"), std::string::npos);
        EXPECT_EQ(traces().find("C: RETR"), std::string::npos);
    }
}

TEST_F(ReceiveMailTest, FileFormAndInformation) {
    ReceiveMailSettings s = basic();
    s.multiExecute = false;
    auto& action = receiver(s);
    const std::string saved = jobText(job, false);
    // The saved attributes are expected in this order, followed by a Password attribute whose
    // value is not the clear password. The next check makes sure the password text appears nowhere
    // in the file.
    EXPECT_NE(saved.find(" Account=\"mailer\" DeleteAfter=\"1\" Host=\"localhost\" "
                         "MultiExecute=\"0\" Password=\""),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find(kMailPassword), std::string::npos);
    TASKPOOL copy(standardKinds());
    ASSERT_TRUE(pasteJobText(copy, saved).ok());
    // The pasted job holds only this action, so the first object is the one read back. Its
    // settings must equal the ones written.
    auto& read = dynamic_cast<ACTION_RECEIVE_MAIL&>(*copy.objects().front());
    EXPECT_EQ(read.settings(), s);
    // The selection is cleared before saving again, since the second saved text must be identical
    // to the first.
    read.clearSelection();
    EXPECT_EQ(jobText(copy, false), saved);

    // Uses a small catalogue with a German text for each prompt. The rows read the class name, the
    // server formatted as "%1, Port %2", the account and an options row that reads "nur eine"
    // because multi-execute is off.
    const Catalogue texts = Catalogue::fromText(
        "[INFO]\nObjClassAction=Aktion\nMailServer=%1, Port %2\nReceiveMailSingleExec=nur eine\n"
        "[INFOPROMPT]\nHost=Server\nAccount=Konto\nSendMailOptions=Optionen\n");
    EXPECT_EQ(action.FillInfoList(texts),
              (std::vector<InfoRow>{{"Aktion", action.name()},
                                    {"Server", "localhost, Port " + std::to_string(pop3.port)},
                                    {"Konto", "mailer"},
                                    {"Optionen", "nur eine"}}));
}

} // namespace

} // namespace ravelin
