// The dialogs of the network actions: what is entered reaches the object and its file form,
// the recipient dialog insists on an address, and the HTTP dialog checks address and time-out.

#include "dialogs/http_request_dialog.h"
#include "dialogs/pair_list_editor.h"
#include "dialogs/receive_mail_dialog.h"
#include "dialogs/send_mail_dialog.h"
#include "gui/dialog_fixture.h"
#include "gui/modal_answer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace ravelin::testing {
namespace {

// Adds nothing to DialogTest; it only gives the network dialog tests a fixture name of their own.
class NetDialogsTest : public DialogTest {};

TEST_F(NetDialogsTest, SendMailSettingsReachTheObjectAndItsFileForm) {
    // A dynamic_cast to a reference throws std::bad_cast if addObject hands back an object of
    // another class, so a wrong kind ends the test with an exception.
    auto& mail = dynamic_cast<ACTION_SEND_MAIL&>(addObject(KindCode::SendMail, "Report"));
    SendMailDialog dialog(nullptr, mail, context);
    // Before any input the dialog shows what a fresh object holds: port 25, charset iso-8859-1 and
    // a password field that masks what is typed.
    EXPECT_EQ(dialog.portField()->value(), 25);
    EXPECT_EQ(dialog.charsetBox()->currentText(), "iso-8859-1");
    EXPECT_EQ(dialog.passwordField()->echoMode(), QLineEdit::Password);
    dialog.senderField()->setText("Ravelin <ravelin@example.test>");
    // The first answer leaves the address empty: the box, and the dialog stays for the second.
    answerModals({[&](QWidget* modal) {
        auto* recipient = qobject_cast<RecipientDialog*>(modal);
        ASSERT_NE(recipient, nullptr);
        recipient->nameField()->setText("Admin");
        // This first accept has a name but no address, so it is refused and the recipient dialog
        // stays visible.
        recipient->accept();
        EXPECT_TRUE(recipient->isVisible());
        recipient->addressField()->setText("admin@example.test");
        recipient->accept();
    }});
    // Add opens the recipient dialog, and the scripted answer runs while it is open. When click()
    // returns, both accepts have run and the refusal's box has been recorded.
    dialog.recipientList()->button(ListButton::Add)->click();
    // There is exactly one box, from the first accept; the second accept, now with an address,
    // passes.
    EXPECT_EQ(boxKeys(), std::vector<std::string>{"NeedRecipient"});
    dialog.subjectField()->setText("Nightly {Par.Job}");
    dialog.bodyField()->setPlainText("Hello\nall");
    dialog.attachmentField()->setPlainText("/var/log/a.log\n/var/log/b.log");
    dialog.serverField()->setText("mail.example.test");
    dialog.portField()->setValue(587);
    dialog.timeoutField()->setValue(30);
    dialog.userField()->setText("robot");
    dialog.passwordField()->setText("secret");
    dialog.charsetBox()->setCurrentText("utf-8");
    dialog.escapeBox()->setChecked(false);
    pressOk(dialog);

    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    SendMailSettings expected;
    expected.sender = "Ravelin <ravelin@example.test>";
    expected.recipients = "admin@example.test\tAdmin";
    expected.subject = "Nightly {Par.Job}";
    expected.body = "Hello\nall";
    expected.attachments = "/var/log/a.log\n/var/log/b.log";
    expected.server = "mail.example.test";
    expected.port = 587;
    expected.timeout = 30;
    expected.userId = "robot";
    expected.password = "secret";
    expected.charset = "utf-8";
    expected.escapeSequences = false;
    EXPECT_EQ(mail.settings(), expected);
    // The saved form must not contain the typed password as plain text, even though the settings
    // hold it.
    EXPECT_EQ(fileForm().find("secret"), std::string::npos);
    auto copy = reloaded();
    // The copy from reloaded() must match the expected settings field by field, including the
    // password and the cleared escape flag.
    EXPECT_EQ(dynamic_cast<ACTION_SEND_MAIL&>(*copy->findObject("Report")).settings(), expected);
}

TEST_F(NetDialogsTest, ReceiveMailKeepsTextsToTheirStoredLengths) {
    auto& receive = dynamic_cast<ACTION_RECEIVE_MAIL&>(addObject(KindCode::ReceiveMail, "Inbox"));
    ReceiveMailDialog dialog(nullptr, receive, context);
    // A fresh receive object shows port 110, and multi-execute is on.
    EXPECT_EQ(dialog.portField()->value(), 110);
    EXPECT_TRUE(dialog.multiExecuteBox()->isChecked());
    // The texts are longer than the object keeps: 120 characters of host and 60 of password.
    dialog.hostField()->setText(QString(120, 'h'));
    dialog.accountField()->setText("robot");
    dialog.passwordField()->setText(QString(60, 'p'));
    dialog.portField()->setValue(995);
    dialog.deleteAfterBox()->setChecked(false);
    pressOk(dialog);

    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const ReceiveMailSettings& stored = receive.settings();
    // The host is cut to 99 characters and the password to 49, while the short account passes
    // unchanged.
    EXPECT_EQ(stored.host, std::string(99, 'h'));
    EXPECT_EQ(stored.password, std::string(49, 'p'));
    EXPECT_EQ(stored.account, "robot");
    EXPECT_EQ(stored.port, 995);
    EXPECT_FALSE(stored.deleteAfter);
    auto copy = reloaded();
    // The cut values then survive the round trip unchanged.
    EXPECT_EQ(dynamic_cast<ACTION_RECEIVE_MAIL&>(*copy->findObject("Inbox")).settings(), stored);
}

TEST_F(NetDialogsTest, HttpRequestChecksAddressAndTimeOut) {
    auto& http = dynamic_cast<ACTION_HTTP_REQUEST&>(addObject(KindCode::HttpRequest, "Page"));
    struct Case {
        const char* url;
        const char* timeout;
        std::vector<std::string> boxes;
    };
    // An empty URL is refused first. Timeouts of 0, 101 and "soon" are refused, while 10 and 100
    // pass. A braced reference is not checked as a number, and an address without a scheme is
    // allowed.
    const Case cases[] = {
        {"", "10", {"NeedUrl"}},
        {"example.test", "0", {"BadHttpTimeout"}},
        {"example.test", "101", {"BadHttpTimeout"}},
        {"example.test", "soon", {"BadHttpTimeout"}},
        {"example.test", "{Par.Wait}", {}},
        {"https://example.test/status", "100", {}},
    };
    for (const Case& c : cases) {
        // Every timeout text here is different, so the trace names the failing case.
        SCOPED_TRACE(c.timeout);
        // The recorded boxes are cleared so that each case compares only the boxes its own OK
        // raised.
        ui.boxes.clear();
        // Every case opens a new dialog on the same object. Accepted cases write into it, so the
        // object ends up with the values of the last accepted case.
        HttpRequestDialog dialog(nullptr, http, context);
        dialog.urlField()->setText(c.url);
        dialog.timeoutField()->setText(c.timeout);
        pressOk(dialog);
        EXPECT_EQ(boxKeys(), c.boxes);
        // A refused OK never accepts, so the dialog's result stays Rejected whenever a box was
        // shown.
        EXPECT_EQ(dialog.result(), c.boxes.empty() ? QDialog::Accepted : QDialog::Rejected);
    }
    // These are the last case's values; the earlier accepted "{Par.Wait}" case was overwritten.
    EXPECT_EQ(http.settings().url, "https://example.test/status");
    EXPECT_EQ(http.settings().timeout, "100");
}

} // namespace
} // namespace ravelin::testing
