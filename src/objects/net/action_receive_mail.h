#pragma once

// Fetches mail from a POP3 mailbox, one message per Status call, into result variables. The
// mailbox stays open between calls; with "MultiExecute" every message is one record for the
// following objects. Encrypts with STLS whenever the server offers it (and from the start on
// port 995).

#include "core/object_families.h"
#include "core/with_settings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ravelin {

class NetConnection;
class NetReporter;

struct ReceiveMailSettings {
    std::string host{};
    int port = 110;
    std::string account{};
    std::string password{};
    bool multiExecute = true; // every message a record; off: only the first
    int timeout = 10;         // seconds, for every wait on the server
    bool deleteAfter = true;  // delete each message on the server once it was read whole
    friend bool operator==(const ReceiveMailSettings&, const ReceiveMailSettings&) = default;
};

class ACTION_RECEIVE_MAIL final : public WithSettings<ACTION, ReceiveMailSettings> {
public:
    enum PropertyId {
        kPropHost = 150,
        kPropPort = 151,
        kPropAccount = 152,
        kPropPassword = 153,
        kPropMultiExecute = 154,
        kPropTimeout = 155,
        kPropDeleteAfter = 156,
    };
    // A message larger than this is not fetched: it would not fit in memory.
    static constexpr std::size_t kMaxMessage = 64u << 20;

    ACTION_RECEIVE_MAIL(TASKPOOL& job, const KindInfo& kind);
    ~ACTION_RECEIVE_MAIL() override;

    PropertyTable ownProperties() const override;

    // Closes a mailbox left open.
    int PrepareRun() override;
    // Opens the mailbox; a failure leaves return code Error and the action finished.
    void Start(VARLIST& variables) override;
    // Fetches the next message: a record (4) with return code Ok while messages last and
    // "MultiExecute" is on; finished after the first without it (Ok), or at the end of the
    // mailbox (OutOfData, "MailNr" the number fetched).
    int Status() override;
    // Ends the conversation with QUIT, so that deletions take effect.
    void EndRun() override;
    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;

private:
    enum class Fetch { Ok, NoMessage, TooLarge };
    bool openMailbox(VARLIST& store);
    Fetch fetch(VARLIST& store, int number);
    void closeMailbox(VARLIST* store);
    void refused(VARLIST& store, const std::string& reply, std::string_view step);

    // The connection reports through the reporter as long as it lives.
    std::unique_ptr<NetReporter> m_reporter;
    std::unique_ptr<NetConnection> m_connection;
    int m_status = kStatusFinished;
    std::int32_t m_fetched = 0;
    // Whether each message's size is asked for (LIST) before it is fetched: only where the
    // mailbox may hold a message too large to fetch.
    bool m_listEachMessage = true;
};

} // namespace ravelin
