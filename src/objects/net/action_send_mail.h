#pragma once

// Sends one mail message through an SMTP server, on a worker thread: plain text, or MIME
// multipart with file attachments. Encrypts with STARTTLS whenever the server offers it (and
// from the start on port 465) and logs in with AUTH PLAIN when a user is given.

#include "core/with_settings.h"
#include "core/worker_action.h"

#include <string>

namespace ravelin {

struct SendMailSettings {
    std::string sender{};     // "address" or "Name <address>"; may hold variable references
    std::string recipients{}; // lines of address, tab, name
    std::string subject{};
    std::string body{};        // lines separated by line feeds
    std::string attachments{}; // file paths, one per line
    std::string server{};
    int port = 25;
    int timeout = 10; // seconds, for every wait on the server
    std::string userId{};
    std::string password{};
    std::string charset = "iso-8859-1"; // named in the text part
    bool escapeSequences = true;        // decode catalogue escapes in body lines
    friend bool operator==(const SendMailSettings&, const SendMailSettings&) = default;
};

class ACTION_SEND_MAIL final : public WithSettings<WorkerAction, SendMailSettings> {
public:
    enum PropertyId {
        kPropBody = 300,
        kPropSubject = 301,
        kPropServer = 302,
        kPropPort = 303,
        kPropSender = 304,
        kPropUserId = 305,
        kPropPassword = 306,
        kPropTimeout = 307,
        kPropAttachment = 308,
        kPropCode = 309,
        kPropEscSeqs = 310,
    };

    using WithSettings::WithSettings;

    PropertyTable ownProperties() const override;
    // Also reads the child "RECIPIENTS"; a missing one means no recipients.
    void ReadXml(const XmlCtlElement& element) override;
    // Also writes "RECIPIENTS".
    void WriteXml(XmlCtlElement& element) const override;

    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;

protected:
    WorkerBody makeWorkerBody() override;
};

} // namespace ravelin
