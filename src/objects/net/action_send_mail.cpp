/*
 * Binds the mail sender's settings to their stored attributes and keeps the recipients as rows
 * separated by newlines, each holding Address and Name separated by a tab. In the XML those rows
 * are RECIP children under a RECIPIENTS element. The same rows are turned into the recipient line
 * of the info list. The sending itself runs in a worker body that owns a SendMailJob built from
 * the settings and the flags, and runSendMail carries it out.
 */
#include "objects/net/action_send_mail.h"

#include "core/catalogue.h"
#include "objects/files/file_action_support.h"
#include "objects/net/send_mail_run.h"
#include "xml/xml_document.h"

namespace ravelin {

namespace {

using S = SendMailSettings;
using enum ACTION_SEND_MAIL::PropertyId;
using enum PropertyStorage;

constexpr auto kSendMailTable = settingsTable<S>({
    {"Attachment", kPropAttachment, Attribute, codec::text<&S::attachments>()},
    {"Body", kPropBody, Attribute, codec::text<&S::body>()},
    {"Code", kPropCode, Attribute, codec::text<&S::charset>(49)},
    {"EscSeqs", kPropEscSeqs, Attribute, codec::flag<&S::escapeSequences>()},
    {"Password", kPropPassword, Attribute, codec::password<&S::password>()},
    {"Port", kPropPort, Attribute, codec::integer<&S::port>()},
    {"Sender", kPropSender, Attribute, codec::text<&S::sender>()},
    {"Server", kPropServer, Attribute, codec::text<&S::server>()},
    {"Subject", kPropSubject, Attribute, codec::text<&S::subject>()},
    {"Timeout", kPropTimeout, Attribute, codec::integer<&S::timeout>()},
    {"UserId", kPropUserId, Attribute, codec::text<&S::userId>()},
});
static_assert(isSortedByName(kSendMailTable));

// The field names in order: field 0 is the address and field 1 is the name, as recipientsInfo
// indexes them.
constexpr std::string_view kRecipientFields = "Address\tName";

// "address <name>, address, ..." of the rows that have an address.
std::string recipientsInfo(std::string_view recipients) {
    std::string text;
    for (const std::string_view row : listLines(recipients)) {
        const std::vector<std::string> fields = pairFields(row);
        // Rows without an address are left out even when they have a name. The rows "a@x<tab>Ann",
        // "<tab>Bob" and "b@y<tab>" give "a@x <Ann>, b@y".
        if (fields[0].empty()) {
            continue;
        }
        if (!text.empty()) {
            text += ", ";
        }
        text += fields[0];
        if (!fields[1].empty()) {
            text += " <" + fields[1] + ">";
        }
    }
    return text;
}

} // namespace

PropertyTable ACTION_SEND_MAIL::ownProperties() const {
    return kSendMailTable;
}

void ACTION_SEND_MAIL::ReadXml(const XmlCtlElement& element) {
    WithSettings::ReadXml(element);
    // The base class reads the attribute table first. The recipients then go into the settings
    // being read, not into the current ones.
    settingsBeingRead().recipients =
        readRecordList(element, "RECIPIENTS", "RECIP", kRecipientFields);
}

void ACTION_SEND_MAIL::WriteXml(XmlCtlElement& element) const {
    WithSettings::WriteXml(element);
    // The element is added unconditionally, so an empty list is written as an empty RECIPIENTS
    // element.
    element.AddChild("RECIPIENTS")
        .AddRecordChildren(settings().recipients, '\t', '\n', "RECIP", kRecipientFields);
}

std::string ACTION_SEND_MAIL::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, "ServerResponse", DataType::Integer);
    declareResultVariable(declarations, "TotalRecipients", DataType::Integer);
    declareResultVariable(declarations, "SuccRecipients", DataType::Integer);
    return declarations;
}

std::vector<InfoRow> ACTION_SEND_MAIL::FillInfoList(const Catalogue& catalogue) const {
    InfoList rows = infoList(catalogue);
    rows.text("MailSender", settings().sender)
        .text("MailRecipient", recipientsInfo(settings().recipients))
        .text("MailSubject", settings().subject)
        .oneLine("MailBody", settings().body, 4999);
    // Without a server the row is empty, instead of a server text built with the port.
    if (settings().server.empty()) {
        rows.text("MailServer", "");
    } else {
        rows.info("MailServer", "MailServer", {settings().server, std::to_string(settings().port)});
    }
    return rows.oneLine("MailAttachment", settings().attachments);
}

WorkerBody ACTION_SEND_MAIL::makeWorkerBody() {
    // The job is built when the body is made and is moved into the lambda, so the worker body owns
    // it.
    SendMailJob job{settings(), qualifier(), clearVars(), createVars()};
    return [job = std::move(job)](WorkerContext& context) { runSendMail(job, context); };
}

} // namespace ravelin
