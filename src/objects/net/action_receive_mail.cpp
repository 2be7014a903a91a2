/*
 * Receives POP3 mail. Start checks the settings, connects, switches to TLS when the server offers
 * STLS, refuses a plain login unless the run allows one or the peer is the loopback, logs in with
 * USER and PASS, and sends STAT to decide whether each message's size must be asked for first.
 * Each Status call then fetches message number m_fetched + 1, writes the results and a return
 * code, and either returns kStatusMulti for another record or closes the mailbox. m_connection,
 * m_status and m_fetched carry the state between these calls. closeMailbox is called from
 * PrepareRun, Start, EndRun and every refusal; it does nothing when no connection is open.
 */
#include "objects/net/action_receive_mail.h"

#include "core/catalogue.h"
#include "core/result_writer.h"
#include "core/run_context.h"
#include "core/taskpool.h"
#include "core/varlist.h"
#include "objects/net/mail_message.h"
#include "objects/net/net_connection.h"
#include "objects/net/net_reporters.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <system_error>

namespace ravelin {

namespace {

using S = ReceiveMailSettings;
using enum ACTION_RECEIVE_MAIL::PropertyId;
using enum PropertyStorage;

constexpr auto kReceiveMailTable = settingsTable<S>({
    {"Account", kPropAccount, Attribute, codec::text<&S::account>(99)},
    {"DeleteAfter", kPropDeleteAfter, Attribute, codec::flag<&S::deleteAfter>()},
    {"Host", kPropHost, Attribute, codec::text<&S::host>(99)},
    {"MultiExecute", kPropMultiExecute, Attribute, codec::flag<&S::multiExecute>()},
    {"Password", kPropPassword, Attribute, codec::password<&S::password>(49)},
    {"Port", kPropPort, Attribute, codec::integer<&S::port>()},
    {"Timeout", kPropTimeout, Attribute, codec::integer<&S::timeout>()},
});
static_assert(isSortedByName(kReceiveMailTable));

// A reply counts as positive only if it begins with '+'; an empty reply is negative.
bool positive(std::string_view reply) {
    return reply.starts_with('+');
}

// The size in a LIST answer "+OK 3 1234"; 0 without one.
std::size_t listedSize(std::string_view status) {
    // The search starts at index 4 to skip "+OK ". In "+OK 3 1234" the blank is at index 5 and the
    // size read is 1234. When from_chars fails it leaves size unchanged, so the result is 0.
    const std::size_t blank = status.find(' ', 4);
    std::size_t size = 0;
    if (blank != std::string_view::npos) {
        std::from_chars(status.data() + blank + 1, status.data() + status.size(), size);
    }
    return size;
}

// The size a RETR status announces, the number at its fifth character ("+OK 1234 octets"); 0
// without one.
std::size_t announcedSize(std::string_view status) {
    std::size_t size = 0;
    // "+OK 1234 octets" gives 1234, because from_chars stops at the blank. A bare "+OK", or text
    // instead of digits, gives 0.
    if (status.size() > 4) {
        std::from_chars(status.data() + 4, status.data() + status.size(), size);
    }
    return size;
}

// The size of the whole mailbox in a STAT answer "+OK 3 1234"; nothing without both numbers.
std::optional<std::size_t> mailboxSize(std::string_view status) {
    if (!positive(status) || status.size() <= 4) {
        return std::nullopt;
    }
    const char* end = status.data() + status.size();
    std::size_t count = 0;
    const auto counted = std::from_chars(status.data() + 4, end, count);
    // The answer must hold a count, one blank and then a size. "+OK 3 1234" gives 1234, while "+OK
    // 3" gives nothing because the count ends at the end of the text.
    if (counted.ec != std::errc() || counted.ptr == end || *counted.ptr != ' ') {
        return std::nullopt;
    }
    std::size_t size = 0;
    if (std::from_chars(counted.ptr + 1, end, size).ec != std::errc()) {
        return std::nullopt;
    }
    return size;
}

bool isEndOfMessage(std::string_view line) {
    // Both the CRLF form and the bare LF form of the terminating line are accepted.
    return line == ".\r\n" || line == ".\n";
}

} // namespace

ACTION_RECEIVE_MAIL::ACTION_RECEIVE_MAIL(TASKPOOL& job, const KindInfo& kind)
    : WithSettings(job, kind) {}

ACTION_RECEIVE_MAIL::~ACTION_RECEIVE_MAIL() = default;

PropertyTable ACTION_RECEIVE_MAIL::ownProperties() const {
    return kReceiveMailTable;
}

int ACTION_RECEIVE_MAIL::PrepareRun() {
    // This runs before any run, so there is no store to log to.
    closeMailbox(nullptr);
    m_status = kStatusFinished;
    return WithSettings::PrepareRun();
}

void ACTION_RECEIVE_MAIL::Start(VARLIST& variables) {
    WithSettings::Start(variables);
    // A connection from an earlier start is ended first, so that openMailbox never replaces a live
    // connection or its reporter.
    closeMailbox(nullptr);
    m_fetched = 0;
    m_status = kStatusRunning;
    // The store is cleared before the mailbox is opened, so that an Error return code from a
    // failed open survives.
    if (clearVars()) {
        variables.clear();
    }
    if (!openMailbox(variables)) {
        variables.setReturnCode(returncode::kError);
        m_status = kStatusFinished;
    }
}

bool ACTION_RECEIVE_MAIL::openMailbox(VARLIST& store) {
    const ReceiveMailSettings& s = settings();
    const RunContext* run = job().runContext();
    std::string account = s.account;
    std::string password = s.password;
    // The machine settings are used only when both the account and the password are empty; if only
    // one is set, the other stays empty.
    if (account.empty() && password.empty() && run != nullptr) {
        account = machineSetting(*run, "Pop3server", "Account");
        password = machineSetting(*run, "Pop3server", "Password");
    }
    // All the settings are checked before any connection is made, so a bad value costs no network
    // traffic.
    if (s.port < 1 || s.port > 65535) {
        log(3, "BadMailPort", &store, {std::to_string(s.port), "1", "65535"});
        return false;
    }
    if (s.timeout < 1) {
        log(3, "BadMailTimeout", &store, {std::to_string(s.timeout)});
        return false;
    }
    if (holdsLineBreak(account) || holdsLineBreak(password)) {
        log(3, "MailLineBreak", &store, {"Account", ""});
        return false;
    }
    log(4, "OpenTCPConnection", &store);
    // The reporter is made before the connection that reports through it. It is declared before
    // m_connection, so it is destroyed after it.
    m_reporter = std::make_unique<ObjectNetReporter>(*this, &store);
    m_connection = NetConnection::open({.host = s.host,
                                        .port = s.port,
                                        .timeout = std::chrono::seconds(s.timeout),
                                        .tls = s.port == 995 ? TlsMode::Implicit : TlsMode::None},
                                       *m_reporter);
    // A connection without a local address counts as failed. It is reset so that Status later sees
    // no connection.
    if (!m_connection || m_connection->localAddress().empty()) {
        m_connection.reset();
        return false;
    }
    const std::string greeting = m_connection->pop3Reply();
    if (!positive(greeting)) {
        refused(store, greeting, "connect");
        return false;
    }
    if (!m_connection->encrypted()) {
        // The capabilities tell whether the server can encrypt; a server without CAPA cannot.
        bool offersTls = false;
        m_connection->sendCommand("CAPA");
        if (positive(m_connection->pop3Reply())) {
            std::string line;
            // Lines are read until the terminating line or a failed read. Any line that is exactly
            // STLS once its line end is removed turns offersTls on.
            while (m_connection->readLine(line) == ReadStatus::Line && !isEndOfMessage(line)) {
                offersTls = offersTls || withoutLineEnd(line) == "STLS";
            }
        }
        if (offersTls) {
            m_connection->sendCommand("STLS");
            const std::string reply = m_connection->pop3Reply();
            if (!positive(reply)) {
                refused(store, reply, "STLS");
                return false;
            }
            // If the TLS handshake fails, the connection is dropped without QUIT.
            if (!m_connection->startTls()) {
                m_connection.reset();
                return false;
            }
        }
    }
    // A plain login is refused only when the connection is unencrypted, the peer is not the
    // loopback, and either there is no run context or the run does not allow a plain login.
    if (!m_connection->encrypted() && !m_connection->peerIsLoopback() &&
        (run == nullptr || !plainLoginAllowed(*run))) {
        log(3, "MailPlainLogin", &store, {s.host});
        closeMailbox(&store);
        return false;
    }
    m_connection->sendCommand("USER " + account);
    std::string reply = m_connection->pop3Reply();
    if (!positive(reply)) {
        refused(store, reply, "USER");
        return false;
    }
    m_connection->sendCommand("PASS " + password, 5);
    reply = m_connection->pop3Reply();
    if (!positive(reply)) {
        refused(store, reply, "PASS");
        return false;
    }
    // A mailbox no larger than one message may be holds no message too large to fetch: its
    // messages are fetched with RETR alone, one exchange each, instead of asking each one's
    // size first. A server that lies here is still cut off where a message grows too large.
    m_connection->sendCommand("STAT");
    const std::optional<std::size_t> total = mailboxSize(m_connection->pop3Reply());
    // With kMaxMessage at 64 MiB, a STAT answer of "+OK 2 1000" means 1000 bytes, so LIST is
    // skipped. An answer that cannot be read keeps LIST on.
    m_listEachMessage = !total || *total > kMaxMessage;
    return true;
}

void ACTION_RECEIVE_MAIL::refused(VARLIST& store, const std::string& reply, std::string_view step) {
    log(3, "POP3ServerResponse", &store, {std::string(withoutLineEnd(reply)), std::string(step)});
    closeMailbox(&store);
}

ACTION_RECEIVE_MAIL::Fetch ACTION_RECEIVE_MAIL::fetch(VARLIST& store, int number) {
    const std::string numberText = std::to_string(number);
    std::size_t size = 0;
    if (m_listEachMessage) {
        // The size comes first, so that a message too large to hold is not even sent.
        m_connection->sendCommand("LIST " + numberText);
        const std::string listed = m_connection->pop3Reply();
        if (!positive(listed)) {
            // A negative LIST answer, for example for a number past the last message, ends the
            // mailbox and leads to OutOfData.
            return Fetch::NoMessage;
        }
        size = listedSize(listed);
        if (size > kMaxMessage) {
            log(3, "MailTooLarge", &store, {numberText, std::to_string(kMaxMessage)});
            return Fetch::TooLarge;
        }
    }
    m_connection->sendCommand("RETR " + numberText);
    const std::string status = m_connection->pop3Reply();
    if (!positive(status)) {
        return Fetch::NoMessage;
    }
    if (!m_listEachMessage) {
        // Without LIST, the size comes from the RETR status. It may be 0 and serves only for the
        // reserve and for MailSize.
        size = announcedSize(status);
    }
    std::string message;
    // The reserve is capped, so that a large announced size cannot reserve more than one message
    // may hold.
    message.reserve(std::min(size, kMaxMessage));
    std::string line;
    bool lineStart = true;
    int unstuffed = 0;
    bool complete = false;
    for (;;) {
        const ReadStatus read = m_connection->readLine(line);
        // Any read result other than a whole line or a piece of a too-long line ends the loop with
        // complete still false.
        if (read != ReadStatus::Line && read != ReadStatus::TooLong) {
            break;
        }
        // A TooLong read returns only part of a line. lineStart is true only after a whole line,
        // so the terminator and doubled full stops are tested only at real line starts.
        if (lineStart && isEndOfMessage(line)) {
            complete = true;
            break;
        }
        // The server doubled every full stop that begins a line; the message had one.
        if (lineStart && line.starts_with("..")) {
            line.erase(0, 1);
            ++unstuffed;
        }
        // The check comes before appending, so the message never exceeds kMaxMessage. The
        // connection is reset without QUIT.
        if (message.size() + line.size() > kMaxMessage) {
            // More than the server announced: the rest is not read, the conversation is over.
            log(3, "MailTooLarge", &store, {numberText, std::to_string(kMaxMessage)});
            m_connection.reset();
            return Fetch::TooLarge;
        }
        message += line;
        lineStart = read == ReadStatus::Line;
    }
    if (unstuffed > 0) {
        log(4, "MailUnstuffed", &store, {numberText, std::to_string(unstuffed)});
    }
    // The results are written even for an incomplete message. MailSize is the listed or announced
    // size capped at kMaxMessage, not the length read; the cap keeps it within int32.
    if (createVars()) {
        store.setIntegerOfResult(qualifier(), "MailSize",
                                 static_cast<std::int32_t>(std::min(size, kMaxMessage)));
        store.setTextOfResult(qualifier(), "RawMail", message);
    }
    // An incomplete message is not deleted and ends the fetching as NoMessage.
    if (!complete) {
        return Fetch::NoMessage;
    }
    // DELE is sent only after the terminating line has been read.
    if (settings().deleteAfter) {
        m_connection->sendCommand("DELE " + numberText);
        const std::string reply = m_connection->pop3Reply();
        if (!positive(reply)) {
            refused(store, reply, "DELE");
            return Fetch::NoMessage;
        }
    }
    return Fetch::Ok;
}

int ACTION_RECEIVE_MAIL::Status() {
    if (m_status != kStatusRunning) {
        return m_status;
    }
    VARLIST* store = runVariables();
    // Messages are numbered from 1. Without a store, or once the connection was lost after a
    // refusal or an oversized message, the result is NoMessage.
    const Fetch fetched =
        store != nullptr && m_connection ? fetch(*store, m_fetched + 1) : Fetch::NoMessage;
    if (fetched == Fetch::Ok) {
        ++m_fetched;
    }
    if (store != nullptr) {
        // Ok maps to kOk, TooLarge to kError and NoMessage to kOutOfData. With two messages and
        // MultiExecute on, the first two calls return Multi with MailNr 1 and 2; the third call's
        // LIST 3 fails, which gives OutOfData with MailNr still 2.
        ResultWriter results(*store, {qualifier(), false, createVars()},
                             fetched == Fetch::Ok         ? returncode::kOk
                             : fetched == Fetch::TooLarge ? returncode::kError
                                                          : returncode::kOutOfData);
        results.setInteger("MailNr", m_fetched);
    }
    // With MultiExecute off, the first message fetched ends the action.
    if (fetched == Fetch::Ok && settings().multiExecute) {
        return kStatusMulti;
    }
    closeMailbox(store);
    // Once finished, any later Status call returns at once without touching the server.
    m_status = kStatusFinished;
    return m_status;
}

void ACTION_RECEIVE_MAIL::closeMailbox(VARLIST* store) {
    if (!m_connection) {
        return;
    }
    m_connection->sendCommand("QUIT");
    // The reply to QUIT is read and thrown away; a negative one changes nothing.
    m_connection->pop3Reply();
    log(4, "CloseTcpConnection", store);
    m_connection->close();
    m_connection.reset();
}

void ACTION_RECEIVE_MAIL::EndRun() {
    closeMailbox(nullptr);
    m_status = kStatusFinished;
    WithSettings::EndRun();
}

std::string ACTION_RECEIVE_MAIL::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, "MailNr", DataType::Integer);
    declareResultVariable(declarations, "RawMail", DataType::Text);
    declareResultVariable(declarations, "MailSize", DataType::Integer);
    return declarations;
}

std::vector<InfoRow> ACTION_RECEIVE_MAIL::FillInfoList(const Catalogue& catalogue) const {
    InfoList rows = infoList(catalogue);
    if (settings().host.empty()) {
        rows.text("Host", "");
    } else {
        rows.info("Host", "MailServer", {settings().host, std::to_string(settings().port)});
    }
    return rows.text("Account", settings().account)
        .info("SendMailOptions",
              settings().multiExecute ? "ReceiveMailMultiExec" : "ReceiveMailSingleExec");
}

} // namespace ravelin
