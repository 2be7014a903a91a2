/*
 * Runs one SMTP send on a worker thread. runSendMail builds an SmtpSession whose run expands and
 * checks the settings into a Mail. It then calls converse, which opens the connection and goes
 * through the greeting, optional STARTTLS, login, MAIL FROM, one RCPT TO per recipient, DATA, the
 * message and QUIT. Each step stores the latest reply in a shared Outcome, and a failing step logs
 * it and closes the connection, so callers just stop on false. Finally run writes the return code,
 * the numeric server reply and the recipient counts into the worker's variables.
 */
#include "objects/net/send_mail_run.h"

#include "core/catalogue.h"
#include "core/clock.h"
#include "core/comparison.h"
#include "core/result_writer.h"
#include "core/run_context.h"
#include "core/worker_action.h"
#include "objects/files/file_action_support.h"
#include "objects/net/base64.h"
#include "objects/net/mail_message.h"
#include "objects/net/net_reporters.h"
#include "platform/cp1252.h"
#include "platform/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <unistd.h>

namespace ravelin {

namespace {

// These are applied with substr after expansion, so longer values are cut to these byte counts
// rather than refused; for example, a 600-byte sender keeps its first 499 bytes.
constexpr std::size_t kMaxSender = 499;
constexpr std::size_t kMaxField = 254;
constexpr std::size_t kMaxServer = 99;
constexpr std::size_t kMaxLine = 10239;
constexpr std::size_t kMaxPath = 511;
// Has no leading digits, so when no reply was ever read, ServerResponse becomes 0.
constexpr std::string_view kNoConnection = "Error establishing Connection";
// An initial response longer than this goes on a line of its own (SMTP command lines are
// limited to 512 bytes).
constexpr std::size_t kMaxInlineLogin = 400;
// Attachments are read and sent in pieces of this size (a multiple of 3 keeps Base64 lines
// whole).
constexpr std::size_t kFilePiece = 57 * 1024;

// One row of the recipient list, with address and display name each cut to kMaxField bytes.
struct Recipient {
    std::string address;
    std::string name;
};

// Everything of the message after variable expansion, checked.
struct Mail {
    MailAddress from;
    std::vector<Recipient> recipients; // up to the first row without address
    // Counts every non-empty row, including rows after the first one without address, so it can be
    // larger than recipients.size().
    int totalRecipients = 0;
    std::string subject;
    std::vector<std::string> attachments;
    std::string charset;
    // True only for the charset "utf-8" in any letter case; body lines are then converted from
    // CP1252.
    bool utf8 = false;
};

// Shared by every step of one conversation: response holds the latest reply or error text,
// accepted counts the RCPT commands the server took, and ok is set only after QUIT.
struct Outcome {
    bool ok = false;
    std::string response{kNoConnection};
    int accepted = 0;
};

// Only the first character is tested, so "250 OK" passes with '2' and "354 Go ahead" passes with
// '3'; an empty reply never passes.
bool positive(std::string_view reply, char first = '2') {
    return !reply.empty() && reply.front() == first;
}

// Reads the reply code at the start of the text: "550 5.1.1 Unknown" gives 550, and text without a
// leading digit gives 0. Digits stop being added once value exceeds 99999999, which keeps value *
// 10 + 9 inside int32.
std::int32_t leadingNumber(std::string_view text) {
    std::int32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9' || value > 99999999) {
            break;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Copies an attachment's bytes for an "8bit" part: a full stop at the start of a line doubled,
// a lone line feed made CR LF, as the SMTP data stream requires.
class TextStuffer {
public:
    // The state is kept between calls, so a full stop or line feed at a piece boundary is handled
    // as if the file were read in one go; for example, "a\n.b" becomes "a\r\n..b".
    std::string add(std::string_view bytes) {
        std::string out;
        out.reserve(bytes.size() + bytes.size() / 32 + 2);
        for (const char c : bytes) {
            if (m_lineStart && c == '.') {
                out += '.';
            }
            if (c == '\n' && !m_afterCr) {
                out += '\r';
            }
            out += c;
            m_lineStart = c == '\n';
            // A line feed that already follows a CR gets no second CR, so "\r\n" passes through
            // unchanged.
            m_afterCr = c == '\r';
        }
        return out;
    }

private:
    bool m_lineStart = true;
    bool m_afterCr = false;
};

class SmtpSession {
public:
    SmtpSession(const SendMailJob& job, WorkerContext& context)
        : m_job(job), m_settings(job.settings), m_context(context), m_reporter(context),
          m_variables(context.variables()) {}

    void run();

private:
    bool prepare(Mail& mail);
    bool refuseLineBreak(std::string_view field, std::string_view text);
    Outcome converse(const Mail& mail);
    bool greet(Outcome& outcome);
    bool login(Outcome& outcome);
    bool sendMessage(const Mail& mail, Outcome& outcome);
    bool sendAttachment(const std::string& path, const std::string& boundary, Outcome& outcome);
    bool step(std::string_view command, std::string_view stepName, Outcome& outcome,
              char expected = '2', std::size_t secretFrom = std::string_view::npos);
    bool fail(std::string_view reply, std::string_view stepName, Outcome& outcome);
    std::string headers(const Mail& mail, const std::string& boundary) const;
    std::string bodyText(bool utf8) const;

    const SendMailJob& m_job;
    const SendMailSettings& m_settings;
    WorkerContext& m_context;
    WorkerNetReporter m_reporter;
    VARLIST& m_variables;
    std::unique_ptr<NetConnection> m_connection;
    std::vector<std::string> m_extensions; // of the last EHLO reply
    std::string m_host;
};

// Returns true when text holds a line break, after logging the field name and the text in one-line
// form. A break would start a new header line, so prepare stops at the first one.
bool SmtpSession::refuseLineBreak(std::string_view field, std::string_view text) {
    if (!holdsLineBreak(text)) {
        return false;
    }
    m_context.log(3, "MailLineBreak", {std::string(field), singleLineText(text)});
    return true;
}

bool SmtpSession::prepare(Mail& mail) {
    // Cut before parsing, so the name and address both come from the first 499 bytes.
    const std::string sender = m_variables.expand(m_settings.sender).substr(0, kMaxSender);
    if (refuseLineBreak("From", sender)) {
        return false;
    }
    mail.from = parseSender(sender);
    mail.from.name = mail.from.name.substr(0, kMaxField);
    // open turns false at the first row whose expanded address is empty and stays false, so later
    // rows are counted but not sent to. For example, rows A, blank address, C give totalRecipients
    // 3 and one recipient.
    bool open = true;
    for (const std::string_view row : listLines(m_settings.recipients)) {
        if (row.empty()) {
            continue;
        }
        ++mail.totalRecipients;
        const std::vector<std::string> fields = pairFields(row);
        Recipient recipient{m_variables.expand(fields[0]).substr(0, kMaxField),
                            m_variables.expand(fields[1]).substr(0, kMaxField)};
        if (refuseLineBreak("To", recipient.address) || refuseLineBreak("To", recipient.name)) {
            return false;
        }
        open = open && !recipient.address.empty();
        if (open) {
            mail.recipients.push_back(std::move(recipient));
        }
    }
    mail.subject = m_variables.expand(m_settings.subject).substr(0, kMaxLine);
    if (refuseLineBreak("Subject", mail.subject)) {
        return false;
    }
    // Blank lines are skipped. Each path is checked for line breaks because the attachment's name
    // goes into a part header.
    for (const std::string_view line : listLines(m_settings.attachments)) {
        if (isBlankText(line)) {
            continue;
        }
        mail.attachments.push_back(m_variables.expand(line).substr(0, kMaxPath));
        if (refuseLineBreak("Attachment", mail.attachments.back())) {
            return false;
        }
    }
    // A blank charset falls back to iso-8859-1, which also leaves utf8 false.
    mail.charset = isBlankText(m_settings.charset) ? "iso-8859-1" : m_settings.charset;
    mail.utf8 = equalsIgnoringCase(mail.charset, "utf-8");
    return true;
}

void SmtpSession::run() {
    // Set first, so every early return below leaves Error; only the ResultWriter at the end
    // receives Ok.
    m_variables.setReturnCode(returncode::kError);
    Mail mail;
    if (!prepare(mail)) {
        return;
    }
    // Unlike the other checks here, a missing sender opens an error box and also ends the flow.
    if (isBlankText(mail.from.address)) {
        m_reporter.errorBox("MissingSender", {});
        m_context.endFlow();
        return;
    }
    if (m_settings.port < 1 || m_settings.port > 65535) {
        m_context.log(3, "BadMailPort", {std::to_string(m_settings.port), "1", "65535"});
        return;
    }
    if (m_settings.timeout < 1) {
        m_context.log(3, "BadMailTimeout", {std::to_string(m_settings.timeout)});
        return;
    }
    Outcome outcome = converse(mail);
    // Every counted row must be accepted: with two of three recipients accepted, the mail is sent
    // but the result is still Error.
    if (outcome.ok && outcome.accepted < mail.totalRecipients) {
        outcome.ok = false;
    }
    const std::string_view response = withoutLineEnd(outcome.response);
    ResultWriter results(m_variables, {m_job.qualifier, m_job.clearVars, m_job.createVars},
                         outcome.ok ? returncode::kOk : returncode::kError);
    // For example, "250 2.0.0 OK" gives 250, and the default kNoConnection text gives 0.
    results.setInteger("ServerResponse", leadingNumber(response));
    results.setInteger("TotalRecipients", mail.totalRecipients);
    results.setInteger("SuccRecipients", outcome.accepted);
    m_context.log(2, "StatsMail",
                  {std::to_string(outcome.accepted), std::to_string(mail.totalRecipients)});
}

Outcome SmtpSession::converse(const Mail& mail) {
    Outcome outcome;
    m_host = m_variables.expand(m_settings.server).substr(0, kMaxServer);
    // Port 465 gets TLS from the first byte; any other port starts plain and may switch in greet
    // through STARTTLS.
    m_connection =
        NetConnection::open({.host = m_host,
                             .port = m_settings.port,
                             .timeout = std::chrono::seconds(m_settings.timeout),
                             .tls = m_settings.port == 465 ? TlsMode::Implicit : TlsMode::None,
                             .stop = m_context.stopToken()},
                            m_reporter);
    if (!m_connection) {
        return outcome;
    }
    if (!greet(outcome) || !login(outcome)) {
        return outcome;
    }
    const std::string from = "MAIL FROM: <" + mail.from.address + ">";
    // A refused MAIL FROM closes the connection without the log entry that fail writes; response
    // keeps the server's reply.
    if (m_connection->sendCommand(from); !positive(outcome.response = m_connection->smtpReply())) {
        m_connection->close();
        return outcome;
    }
    // A refused recipient is logged and kept in response but does not end the conversation; the
    // mail still goes to those accepted.
    for (const Recipient& recipient : mail.recipients) {
        const std::string command = "RCPT TO: <" + recipient.address + ">";
        m_connection->sendCommand(command);
        const std::string reply = m_connection->smtpReply();
        if (positive(reply)) {
            ++outcome.accepted;
        } else {
            m_context.log(3, "MailServerResponse", {std::string(withoutLineEnd(reply)), command});
            outcome.response = reply;
        }
    }
    // With nobody accepted there is no one to send the data to, so the session ends here with the
    // last refusal as response.
    if (outcome.accepted == 0) {
        m_connection->close();
        return outcome;
    }
    // DATA must answer 3xx before the message is sent; the lone full stop then ends the data and
    // must get 2xx.
    if (!step("DATA", "DATA", outcome, '3') || !sendMessage(mail, outcome) ||
        !step(".", "sending data", outcome)) {
        return outcome;
    }
    // The QUIT reply is read but not checked, because the mail was taken once "." got 2xx.
    m_connection->sendCommand("QUIT");
    m_connection->smtpReply();
    m_connection->close();
    outcome.ok = true;
    return outcome;
}

bool SmtpSession::greet(Outcome& outcome) {
    // The local address is needed for the EHLO literal; without one the session ends with the
    // default response.
    std::string local = m_connection->localAddress();
    if (local.empty()) {
        m_connection->close();
        return false;
    }
    // An address holding a colon is IPv6 and needs the "IPv6:" tag inside the brackets of the
    // address literal.
    if (local.find(':') != std::string::npos) {
        local = "IPv6:" + local;
    }
    // The server's greeting is read before anything is sent; a banner that is not 2xx ends the
    // session through fail.
    if (!positive(outcome.response = m_connection->smtpReply())) {
        return fail(outcome.response, "connect", outcome);
    }
    // EHLO tells whether the server offers encryption and logins; a server that knows only
    // HELO gets that.
    const auto hello = [&] {
        m_extensions.clear();
        m_connection->sendCommand("EHLO [" + local + "]");
        outcome.response = m_connection->smtpReply(&m_extensions);
        // Only a 5xx refusal of EHLO falls back to HELO; any other reply that is not 2xx goes to
        // fail.
        if (outcome.response.starts_with('5')) {
            return step("HELO [" + local + "]", "HELO", outcome);
        }
        return positive(outcome.response) || fail(outcome.response, "HELO", outcome);
    };
    if (!hello()) {
        return false;
    }
    // Each extension line starts with a 4-character prefix such as "250-", so the keyword is
    // compared from index 4 on.
    const bool offersTls = std::any_of(m_extensions.begin(), m_extensions.end(), [](auto& line) {
        return line.size() > 4 && equalsIgnoringCase(withoutLineEnd(line).substr(4), "STARTTLS");
    });
    // STARTTLS is tried only on a plain connection whose server offers it; otherwise the session
    // goes on as it is.
    if (m_connection->encrypted() || !offersTls) {
        return true;
    }
    if (!step("STARTTLS", "STARTTLS", outcome)) {
        return false;
    }
    if (!m_connection->startTls()) {
        m_connection->close();
        return false;
    }
    // EHLO is repeated after the handshake because the extensions offered over the encrypted
    // channel may differ; it replaces m_extensions.
    return hello();
}

bool SmtpSession::login(Outcome& outcome) {
    std::string user = m_settings.userId;
    std::string password = m_settings.password;
    // Machine settings are read only when the job lacks the user or the password, and then both
    // values come from there.
    if (user.empty() || password.empty()) {
        m_context.withRun([&](const OBJECT&, RunContext& run) {
            user = machineSetting(run, "Mailserver", "UserId");
            password = machineSetting(run, "Mailserver", "Password");
        });
    }
    user = m_variables.expand(user).substr(0, kMaxServer);
    password = m_variables.expand(password).substr(0, kMaxServer);
    // When either value is still empty after expansion, no AUTH is sent at all.
    if (user.empty() || password.empty()) {
        return true;
    }
    // Credentials go out only over TLS, to a loopback peer, or when the machine setting allows
    // plain logins; otherwise the session stops before sending them.
    bool allowed = m_connection->encrypted() || m_connection->peerIsLoopback();
    m_context.withRun(
        [&](const OBJECT&, RunContext& run) { allowed = allowed || plainLoginAllowed(run); });
    if (!allowed) {
        m_context.log(3, "MailPlainLogin", {m_host});
        m_connection->close();
        return false;
    }
    // SASL PLAIN form: authorization identity, NUL, user, NUL, password, with the user serving as
    // both identities. For example, user "u" and password "p" give the 5 bytes "u\0u\0p".
    std::string credentials = user;
    credentials += '\0';
    credentials += user;
    credentials += '\0';
    credentials += password;
    const std::string encoded = encodeBase64(credentials);
    // Up to 400 encoded characters go on the command line after "AUTH PLAIN ", which is 11
    // characters long, hence secretFrom 11. Longer forms are sent after a 3xx reply on a line of
    // their own, with secretFrom 0.
    if (encoded.size() <= kMaxInlineLogin) {
        return step("AUTH PLAIN " + encoded, "AUTH", outcome, '2', 11);
    }
    return step("AUTH PLAIN", "AUTH", outcome, '3') && step(encoded, "AUTH", outcome, '2', 0);
}

// Sends one command and reads its reply into outcome.response. If the first digit differs from
// expected, the session ends through fail, and callers chain steps with && so the first failure
// skips the rest.
bool SmtpSession::step(std::string_view command, std::string_view stepName, Outcome& outcome,
                       char expected, std::size_t secretFrom) {
    m_connection->sendCommand(command, secretFrom);
    outcome.response = m_connection->smtpReply();
    return positive(outcome.response, expected) || fail(outcome.response, stepName, outcome);
}

// Always returns false, so callers can write positive(...) || fail(...).
bool SmtpSession::fail(std::string_view reply, std::string_view stepName, Outcome& outcome) {
    m_context.log(3, "MailServerResponse",
                  {std::string(withoutLineEnd(reply)), std::string(stepName)});
    outcome.response = reply;
    m_connection->close();
    return false;
}

// With attachments, the top headers declare multipart/mixed and the first part's text/plain header
// follows Date, so the bodyText output becomes that part. Without attachments, the message is a
// single text/plain part.
std::string SmtpSession::headers(const Mail& mail, const std::string& boundary) const {
    std::string text;
    if (!mail.attachments.empty()) {
        text = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed;\r\n\tboundary=\"" + boundary +
               "\"\r\nContent-Transfer-Encoding: 8bit\r\n";
    } else {
        text = "Content-Type: text/plain;\r\n\tcharset=\"" + mail.charset + "\"\r\n";
    }
    text += "From: " + headerPhrase(mail.from.name) + " <" + mail.from.address + ">\r\n";
    text += "To: ";
    for (std::size_t i = 0; i < mail.recipients.size(); ++i) {
        const Recipient& recipient = mail.recipients[i];
        // Recipients after the first go on continuation lines starting with a tab, and each one
        // except the last ends with a comma.
        text += (i > 0 ? "\t" : "") + headerPhrase(recipient.name) + " <" + recipient.address +
                ">" + (i + 1 < mail.recipients.size() ? ",\r\n" : "\r\n");
    }
    text += headerLine("Subject", mail.subject);
    DATETIME now;
    m_context.withRun([&](const OBJECT&, RunContext& run) { now = run.clock.localNow(); });
    text += "Date: " + mailDate(now, localUtcOffsetNow()) + "\r\n";
    if (!mail.attachments.empty()) {
        text += "\r\n--" + boundary + "\r\nContent-Type: text/plain;\r\n\tcharset=\"" +
                mail.charset + "\"\r\nContent-Transfer-Encoding: 8bit\r\n";
    }
    return text + "\r\n";
}

std::string SmtpSession::bodyText(bool utf8) const {
    std::string text;
    for (const std::string_view line : listLines(m_settings.body)) {
        // A CR left from CR LF line endings in the setting is dropped before expansion.
        std::string expanded =
            m_variables.expand(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
        if (m_settings.escapeSequences) {
            expanded = decodeCatalogueEscapes(expanded);
        }
        // Cut before conversion, so a line of 10239 bytes may grow past that limit as UTF-8.
        expanded.resize(std::min(expanded.size(), kMaxLine));
        if (utf8) {
            expanded = cp1252ToUtf8(expanded);
        }
        // A value or an escape may bring line breaks of its own: each line is stuffed, so that
        // none can end the message early.
        expanded += '\n';
        for (const std::string_view part : listLines(expanded)) {
            std::string_view piece = part;
            if (piece.ends_with('\r')) {
                piece.remove_suffix(1);
            }
            // Dot-stuffing: a line starting with "." gets a second one, so no body line can end
            // the data; for example, ".end" is sent as "..end".
            if (piece.starts_with('.')) {
                text += '.';
            }
            text.append(piece);
            text += "\r\n";
        }
    }
    return text;
}

bool SmtpSession::sendMessage(const Mail& mail, Outcome& outcome) {
    // "Boundary_" plus eight hex digits is 17 characters, so it fits the buffer, and the random
    // value makes a clash with the message text unlikely.
    char boundary[32];
    std::snprintf(boundary, sizeof boundary, "Boundary_%08x",
                  static_cast<unsigned>(std::random_device{}()));
    // On a failed send of the headers or the body, the response becomes kNoReply.
    if (!m_connection->send(headers(mail, boundary)) || !m_connection->send(bodyText(mail.utf8))) {
        outcome.response = std::string(kNoReply);
        return false;
    }
    for (const std::string& path : mail.attachments) {
        if (!sendAttachment(path, boundary, outcome)) {
            return false;
        }
    }
    // The closing "--boundary--" delimiter goes out only for multipart messages.
    return mail.attachments.empty() ||
           m_connection->send("\r\n--" + std::string(boundary) + "--\r\n");
}

// The errno to report for a file that could not be opened for sending.
int openError(const OpenedFile& file) {
    // 0 lets sendAttachment go on; any other value takes it to its error log.
    switch (file.refusal) {
    case OpenRefusal::None:
        return 0;
    case OpenRefusal::SystemError:
        return file.error;
    default:
        return EINVAL; // a folder, pipe or device is not sent
    }
}

bool SmtpSession::sendAttachment(const std::string& path, const std::string& boundary,
                                 Outcome& outcome) {
    // The content type derived from the name picks the encoding: text/plain is sent as 8bit
    // through TextStuffer, and every other type as Base64.
    const std::string name(attachmentNameOf(path));
    const std::string type = contentTypeOf(name);
    const bool text = equalsIgnoringCase(type, "text/plain");
    const OpenedFile file = openRegularFile(pathFromCp1252(path).string());
    int error = openError(file);
    // The part header is sent only when the file opened; after a failed open nothing of this part
    // is sent before the session closes.
    if (error == 0) {
        const std::string part =
            "\r\n--" + boundary + "\r\nContent-Type: " + type +
            "\r\nContent-Disposition: attachment; filename=\"" + quotedFileName(name) +
            "\"\r\nContent-Transfer-Encoding: " + (text ? "8bit" : "base64") + "\r\n\r\n";
        if (!m_connection->send(part)) {
            return false;
        }
    }
    // Streamed: a large attachment never sits in memory whole.
    TextStuffer stuffer;
    Base64Lines base64;
    std::string piece(kFilePiece, '\0');
    // error also serves as the loop condition: an interrupted read resets it to 0 and retries,
    // while any other errno or a failed open leaves the loop for the error path.
    while (error == 0) {
        const ssize_t count = ::read(file.fd.get(), piece.data(), piece.size());
        if (count < 0) {
            error = errno == EINTR ? 0 : errno;
            continue;
        }
        if (count == 0) {
            // End of file: Base64 flushes its last partial line, while 8bit text needs no trailer.
            return text || m_connection->send(base64.finish());
        }
        const std::string_view bytes(piece.data(), static_cast<std::size_t>(count));
        if (!m_connection->send(text ? stuffer.add(bytes) : base64.add(bytes))) {
            return false;
        }
    }
    // The error is logged with the path and the connection closed, so the final "." is never sent.
    m_context.log(3, "SendingFile", {path, std::string(errnoKey(error))});
    outcome.response = "Error sending file";
    m_connection->close();
    return false;
}

} // namespace

// Each job gets a new session, so no connection or extension list carries over from one send to
// the next.
void runSendMail(const SendMailJob& job, WorkerContext& context) {
    SmtpSession(job, context).run();
}

} // namespace ravelin
