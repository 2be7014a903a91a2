/*
 * Tests for the send-mail action against an SMTP server on the loopback interface that stores each
 * received message as a file, with a ".env" file beside it holding the envelope commands. The
 * fixture records how many messages the shared server already holds. received() then waits for
 * that count plus the expected number and reads the newest file. runToEnd() starts the action and
 * polls until it leaves kStatusRunning, so each test reads results only after the transfer has
 * ended. The tests cover header encoding, dot transparency, MIME attachments, partial recipient
 * failure, login fallback, bad input, saving and the information rows.
 */
#include "core/job_file.h"
#include "objects/action_run_fixture.h"
#include "objects/net/action_send_mail.h"
#include "objects/net/loopback_servers.h"
#include "platform/settings_store.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace ravelin {

namespace {

using namespace std::chrono_literals;

// Skips every character outside the 64-character alphabet, including CRLF and '=' padding. Each
// digit adds 6 bits, and a byte is emitted whenever at least 8 are pending. For example, digits 19
// then 22 give value 19*64+22 = 1238 with 12 bits; 4 bits remain, and 1238>>4 = 77 is output.
std::string decodeBase64(std::string_view text) {
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (const char c : text) {
        const std::size_t digit = alphabet.find(c);
        if (digit == std::string::npos) {
            continue;
        }
        value = (value << 6) | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

// The text between the blank line after the part header holding marker and the next boundary.
std::string partBody(const std::string& message, const std::string& marker) {
    // Looks for the part's blank line only after the marker, so the body of an earlier part is
    // never returned.
    const std::size_t header = message.find(marker);
    const std::size_t start = message.find("\r\n\r\n", header) + 4;
    return message.substr(start, message.find("\r\n--Boundary_", start) - start);
}

class SendMailTest : public ActionRunTest {
protected:
    SendMailTest() : smtp(LoopbackServers::instance().smtp()) {
        // The SMTP server outlives each test and keeps earlier messages, so later counts are
        // compared against this starting number.
        sent = smtp.messages().size();
        run.settings = &settings;
    }

    ACTION_SEND_MAIL& mailer(const SendMailSettings& s) {
        auto& action = add<ACTION_SEND_MAIL>(KindCode::SendMail);
        action.setSettings(s);
        return action;
    }

    SendMailSettings basic() const {
        SendMailSettings s;
        s.server = "localhost";
        s.port = smtp.port;
        s.sender = "Reports <reports@example.test>";
        s.recipients = "admin@example.test\tAdmin";
        s.subject = "Nightly report";
        s.body = "All went well.";
        s.userId = kMailUser;
        s.password = kMailPassword;
        s.timeout = 5;
        return s;
    }

    // Gives up after 30 seconds, polling every millisecond; the caller then sees whatever status
    // is left, which fails its assertion.
    int runToEnd(OBJECT& action) {
        action.Start(store);
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (action.Status() == kStatusRunning && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        return action.Status();
    }

    // The newest message received since the test began; empty when none arrived.
    std::string received(std::size_t count = 1) {
        // Waits until the server holds count more messages than at the start. If they never arrive
        // the result is empty, which lets a test assert on that instead of reading a stale file.
        if (!smtp.waitForMessages(sent + count)) {
            return {};
        }
        return fileContent(smtp.messages().back());
    }
    std::string envelope() {
        std::filesystem::path file = smtp.messages().back();
        // The envelope file has the newest message's name with ".env" as its extension.
        return fileContent(file.replace_extension(".env"));
    }

    std::int32_t result(const char* name) { return store.numberOf(std::string("Mail.") + name); }

    // Returns the parameters of the first line with this key, or an empty list when there is none.
    std::vector<std::string> paramsOf(std::string_view key) const {
        for (const RunInfoLine& line : ui.runInfoLines) {
            if (line.key == key) {
                return line.params;
            }
        }
        return {};
    }

    std::string traces() const { return lineTexts("NetTrace"); }

    SmtpServer& smtp;
    std::size_t sent = 0;
    TemporaryFolder settingsFolder;
    SettingsStore settings{settingsFolder.path() / "user", settingsFolder.path() / "machine",
                           "Software\\Test"};
};

TEST_F(SendMailTest, PlainMessageOverStartTlsWithLogin) {
    SendMailSettings s = basic();
    // The sender's display name holds a non-ASCII byte. The From header must carry it as an
    // iso-8859-1 Q-encoded word, with the space as "_".
    s.sender = "M\xFC"
               "ller Hans <hans@example.test>";
    // Recipient rows are "address\tname" separated by line feeds. The second row has no name, so
    // the To header lists it as a bare address on a folded continuation line.
    s.recipients = "admin@example.test\tAdmin\nops@example.test\t";
    // The body mixes bare and CRLF line ends, lines of dots, a {Report} variable and an escaped
    // "\t". The received text must show CRLF everywhere, the variable's text in place and a real
    // tab.
    s.body = "Line one\n.\n..two\r\n{Report}\nTab\\there";
    store.setText("Report", "from a variable\n.hidden end");
    auto& action = mailer(s);
    action.SetPropertyByName("Qualifier", "Mail");
    ASSERT_EQ(runToEnd(action), kStatusFinished);

    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(result("ServerResponse"), 250);
    EXPECT_EQ(result("TotalRecipients"), 2);
    EXPECT_EQ(result("SuccRecipients"), 2);
    EXPECT_EQ(paramsOf("StatsMail"), (std::vector<std::string>{"2", "2"}));

    const std::string message = received();
    // A message without attachments is sent as a single text/plain part, with no MIME-Version
    // header.
    EXPECT_EQ(message.find("MIME-Version"), std::string::npos) << message;
    EXPECT_TRUE(message.starts_with("Content-Type: text/plain;\r\n\tcharset=\"iso-8859-1\"\r\n"
                                    "From: =?iso-8859-1?Q?M=FCller_Hans_?= <hans@example.test>\r\n"
                                    "To: Admin <admin@example.test>,\r\n\t <ops@example.test>\r\n"
                                    "Subject: Nightly report\r\nDate: "))
        << message;
    // The server removed the transparency dots; the variable's line feed did not end the data.
    EXPECT_TRUE(message.ends_with("\r\n\r\nLine one\r\n.\r\n..two\r\nfrom a variable\r\n"
                                  ".hidden end\r\nTab\there\r\n"))
        << message;
    // The envelope uses only the address in angle brackets from the sender and each recipient row,
    // with no display names.
    EXPECT_EQ(envelope(), "MAIL FROM:<hans@example.test>\nRCPT TO:<admin@example.test>\n"
                          "RCPT TO:<ops@example.test>\n");

    const std::string trace = traces();
    EXPECT_NE(trace.find("C: STARTTLS\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("C: AUTH PLAIN ***\n"), std::string::npos) << trace;
    // The AUTH PLAIN argument must show only as "***" in the trace, so no encoded credential
    // follows the command.
    EXPECT_EQ(trace.find("AUTH PLAIN bWFp"), std::string::npos);
}

TEST_F(SendMailTest, AttachmentsGoAsMimePartsStreamedFromTheirFiles) {
    std::string binary;
    // 200000 bytes cycling through all byte values, so the attachment is not text and must be sent
    // base64-encoded.
    for (int i = 0; i < 200000; ++i) {
        binary += static_cast<char>((i * 7) & 0xFF);
    }
    // A text attachment with a leading dot and a bare line feed; it comes back with CRLF line ends
    // and its dot intact.
    const auto textFile = folder.write("notes.txt", ".starts with a dot\nbare feed\r\nend");
    const auto binaryFile = folder.write("dump.bin-unknown", binary);
    SendMailSettings s = basic();
    s.attachments = textFile.string() + "\n" + binaryFile.string();
    // Even with the charset left empty, the body part below is expected as iso-8859-1 8bit text.
    s.charset = "";
    ASSERT_EQ(runToEnd(mailer(s)), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kOk);

    const std::string message = received();
    EXPECT_TRUE(message.starts_with("MIME-Version: 1.0\r\nContent-Type: multipart/mixed;\r\n"
                                    "\tboundary=\"Boundary_"))
        << message.substr(0, 300);
    EXPECT_NE(message.find("Content-Type: text/plain;\r\n\tcharset=\"iso-8859-1\"\r\n"
                           "Content-Transfer-Encoding: 8bit\r\n\r\nAll went well.\r\n"),
              std::string::npos);
    const std::string textHeader = "Content-Type: text/plain\r\nContent-Disposition: attachment; "
                                   "filename=\"notes.txt\"\r\nContent-Transfer-Encoding: 8bit";
    ASSERT_NE(message.find(textHeader), std::string::npos) << message.substr(0, 2000);
    EXPECT_EQ(partBody(message, textHeader), ".starts with a dot\r\nbare feed\r\nend");

    const std::string binaryHeader =
        "Content-Type: application/octet-stream\r\nContent-Disposition:"
        " attachment; filename=\"dump.bin-unknown\"\r\n"
        "Content-Transfer-Encoding: base64";
    ASSERT_NE(message.find(binaryHeader), std::string::npos);
    const std::string encoded = partBody(message, binaryHeader);
    EXPECT_EQ(decodeBase64(encoded), binary);
    // The first encoded line has exactly 76 characters before its CRLF.
    EXPECT_EQ(encoded.find("\r\n"), 76u);
    EXPECT_TRUE(message.ends_with("--\r\n"));
}

TEST_F(SendMailTest, RefusedRecipientsAndRowsWithoutAddress) {
    SendMailSettings s = basic();
    // Four rows: a recipient the server refuses, a good one, a row with a name but no address, and
    // one more after it. All four count toward TotalRecipients, but only the good one succeeds.
    s.recipients = std::string(kRefusedRecipient) + "\tNobody\nadmin@example.test\t\n\tNo address\n"
                                                    "late@example.test\t";
    auto& action = mailer(s);
    action.SetPropertyByName("Qualifier", "Mail");
    ASSERT_EQ(runToEnd(action), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    EXPECT_EQ(result("TotalRecipients"), 4);
    EXPECT_EQ(result("SuccRecipients"), 1);
    // The refusal is reported with the server's reply and the RCPT command that drew it.
    EXPECT_EQ(
        paramsOf("MailServerResponse"),
        (std::vector<std::string>{"550 5.1.1 No such user", "RCPT TO: <nobody@example.test>"}));
    EXPECT_EQ(paramsOf("StatsMail"), (std::vector<std::string>{"1", "4"}));
    // Waits for the message to arrive, so that envelope() reads this test's files.
    received();
    // Rows after the first without an address are not offered.
    EXPECT_EQ(envelope(), "MAIL FROM:<reports@example.test>\nRCPT TO:<admin@example.test>\n");
}

TEST_F(SendMailTest, LoginFallsBackOnTheMachineSettings) {
    settings.writeString("Mailserver", "UserId", kMailUser, Hive::Machine);
    settings.writeString("Mailserver", "Password", kMailPassword, Hive::Machine);
    SendMailSettings s = basic();
    // With the password cleared, the login can only succeed through the machine-hive UserId and
    // Password written above.
    s.password.clear();
    ASSERT_EQ(runToEnd(mailer(s)), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_FALSE(received().empty());
}

TEST_F(SendMailTest, WrongPasswordFailsAtTheLogin) {
    SendMailSettings s = basic();
    s.password = "wrong";
    ASSERT_EQ(runToEnd(mailer(s)), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    const std::vector<std::string> params = paramsOf("MailServerResponse");
    ASSERT_EQ(params.size(), 2u);
    // The 535 reply is tied to the AUTH command, and the wrong password never appears in the
    // trace.
    EXPECT_TRUE(params[0].starts_with("535")) << params[0];
    EXPECT_EQ(params[1], "AUTH");
    EXPECT_EQ(traces().find("wrong"), std::string::npos);
}

struct BadSend {
    const char* name;
    // Changes the basic settings for one case. It gets the store's variables for text substitution
    // and the temporary folder's path for attachment paths.
    void (*change)(SendMailSettings&, VARLIST&, const std::string& folder);
    // The level-3 run-info keys the case must produce, in order.
    std::vector<std::string> lines; // level-3 keys
    std::vector<std::string> boxes;
};

class SendMailBadInputTest : public SendMailTest, public ::testing::WithParamInterface<BadSend> {};

TEST_P(SendMailBadInputTest, GivesItsLineAndErrorAndSendsNothing) {
    SendMailSettings s = basic();
    GetParam().change(s, store, folder.path().string());
    ASSERT_EQ(runToEnd(mailer(s)), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    std::vector<std::string> lines;
    for (const RunInfoLine& line : ui.runInfoLines) {
        if (line.level == 3) {
            lines.push_back(line.key);
        }
    }
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(ui.boxKeys(), GetParam().boxes);
    // A message could still be arriving after the action finishes, so the test waits briefly
    // before checking that the server got nothing new.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(smtp.messages().size(), sent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SendMailBadInputTest,
    ::testing::Values(
        BadSend{"LineBreakInSubject",
                [](SendMailSettings& s, VARLIST& v, const std::string&) {
                    // The variable brings a CRLF and an extra header into the subject. The action
                    // must refuse it with MailLineBreak rather than send it.
                    s.subject = "Report {Name}";
                    v.setText("Name", "x\r\nBcc: victim@example.test");
                },
                {"MailLineBreak"},
                {}},
        BadSend{"LineBreakInRecipient",
                [](SendMailSettings& s, VARLIST& v, const std::string&) {
                    s.recipients = "{To}\tName";
                    // The same check for a recipient: a substituted CRLF would otherwise add a
                    // second RCPT command.
                    v.setText("To", "a@example.test>\r\nRCPT TO:<b@example.test");
                },
                {"MailLineBreak"},
                {}},
        BadSend{"PortOutOfRange",
                [](SendMailSettings& s, VARLIST&, const std::string&) { s.port = 70000; },
                {"BadMailPort"},
                {}},
        BadSend{"TimeOutNoNumber",
                [](SendMailSettings& s, VARLIST&, const std::string&) { s.timeout = 0; },
                {"BadMailTimeout"},
                {}},
        BadSend{"UnresolvableServer",
                [](SendMailSettings& s, VARLIST&, const std::string&) {
                    s.server = "no-such-host.invalid";
                },
                {},
                {"CantGetHostName"}},
        BadSend{"UnreadableAttachment",
                [](SendMailSettings& s, VARLIST&, const std::string& f) {
                    // A missing file and a folder given as an attachment both fail while sending
                    // the file, and nothing reaches the server.
                    s.attachments = f + "/missing.txt";
                },
                {"SendingFile"},
                {}},
        BadSend{"FolderAsAttachment",
                [](SendMailSettings& s, VARLIST&, const std::string& f) { s.attachments = f; },
                {"SendingFile"},
                {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SendMailTest, MissingSenderEndsTheFlowWithABox) {
    SendMailSettings s = basic();
    // {Nobody} names a variable the store was never given. This ends the flow with
    // kStatusFinishedStop and a MissingSender box rather than a plain finish.
    s.sender = "{Nobody}";
    EXPECT_EQ(runToEnd(mailer(s)), kStatusFinishedStop);
    EXPECT_EQ(ui.boxKeys(), (std::vector<std::string>{"MissingSender"}));
    EXPECT_EQ(store.returnCode(), returncode::kError);
}

TEST_F(SendMailTest, FileFormRoundTripsByteForByte) {
    SendMailSettings s = basic();
    s.body = "Hello\nWorld";
    s.attachments = "/tmp/a.txt\n/tmp/b.pdf";
    s.escapeSequences = false;
    s.charset = "utf-8";
    // The second row has no name, so it is saved as a RECIP element with an Address attribute
    // only.
    s.recipients = "a@example.test\tA\nb@example.test\t";
    mailer(s);
    const std::string saved = jobText(job, false);
    EXPECT_NE(saved.find("<RECIP Address=\"b@example.test\"/>"), std::string::npos) << saved;
    EXPECT_EQ(saved.find(kMailPassword), std::string::npos);
    TASKPOOL copy(standardKinds());
    ASSERT_TRUE(pasteJobText(copy, saved).ok());
    auto& read = dynamic_cast<ACTION_SEND_MAIL&>(*copy.objects().front());
    EXPECT_EQ(read.settings(), s);
    // The selection is cleared so that saving the copy can reproduce the original text exactly.
    read.clearSelection();
    EXPECT_EQ(jobText(copy, false), saved);
}

TEST_F(SendMailTest, InformationRows) {
    const Catalogue texts = Catalogue::fromText(
        "[INFO]\nObjClassAction=Aktion\nMailServer=%1, Port %2\n[INFOPROMPT]\nMailSender=Von\n"
        "MailRecipient=An\nMailSubject=Betreff\nMailBody=Text\nMailServer=Server\n"
        "MailAttachment=Anhang\n");
    SendMailSettings s = basic();
    // The row without an address is left out of the recipient row, and a row without a name shows
    // only its address.
    s.recipients = "a@example.test\tA\n\tNo address\nb@example.test\t";
    // Line breaks in the body collapse to single spaces and the trailing ones are dropped, giving
    // "one two".
    s.body = "one\r\ntwo\n\n";
    s.port = 587;
    s.server = "mail.example.test";
    const std::vector<InfoRow> rows = mailer(s).FillInfoList(texts);
    // Seven rows are expected, with the sender at 1, recipients at 2, body at 4 and server at 5.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[1], (InfoRow{"Von", "Reports <reports@example.test>"}));
    EXPECT_EQ(rows[2], (InfoRow{"An", "a@example.test <A>, b@example.test"}));
    EXPECT_EQ(rows[4], (InfoRow{"Text", "one two"}));
    EXPECT_EQ(rows[5], (InfoRow{"Server", "mail.example.test, Port 587"}));
}

} // namespace

} // namespace ravelin
