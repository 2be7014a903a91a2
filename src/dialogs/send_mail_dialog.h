#pragma once

// The send-mail action's dialog: sender, recipients (through the recipient dialog), subject,
// text, attachments (typed, or added through a file chooser), server, port, time-out, login,
// character set and escape decoding.

#include "dialogs/object_dialog.h"
#include "objects/net/action_send_mail.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace ravelin {

class PairListEditor;

// The address and the display name of one recipient. OK with an empty address shows
// "NeedRecipient" and keeps the dialog open.
class RecipientDialog : public QDialog {
    Q_OBJECT

public:
    RecipientDialog(QWidget* parent, const DialogContext& context, const QString& address,
                    const QString& name);

    QLineEdit* addressField() const { return m_address; }
    QLineEdit* nameField() const { return m_name; }
    void accept() override;

private:
    const DialogContext& m_context;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_name = nullptr;
};

class SendMailDialog : public ObjectDialog {
    Q_OBJECT

public:
    SendMailDialog(QWidget* parent, ACTION_SEND_MAIL& action, const DialogContext& context);

    QLineEdit* senderField() const { return m_sender; }
    PairListEditor* recipientList() const { return m_recipients; }
    QLineEdit* subjectField() const { return m_subject; }
    QPlainTextEdit* bodyField() const { return m_body; }
    QPlainTextEdit* attachmentField() const { return m_attachments; }
    QPushButton* attachButton() const { return m_attach; }
    QLineEdit* serverField() const { return m_server; }
    QSpinBox* portField() const { return m_port; }
    QSpinBox* timeoutField() const { return m_timeout; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QComboBox* charsetBox() const { return m_charset; }
    QCheckBox* escapeBox() const { return m_escapes; }

protected:
    void apply() override;

private:
    QWidget* buildMessage(const SendMailSettings& settings);
    QWidget* buildServer(const SendMailSettings& settings);
    void attachFile();

    ACTION_SEND_MAIL& m_action;
    QLineEdit* m_sender = nullptr;
    PairListEditor* m_recipients = nullptr;
    QLineEdit* m_subject = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QPlainTextEdit* m_attachments = nullptr;
    QPushButton* m_attach = nullptr;
    QLineEdit* m_server = nullptr;
    QSpinBox* m_port = nullptr;
    QSpinBox* m_timeout = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_charset = nullptr;
    QCheckBox* m_escapes = nullptr;
};

bool openSendMailDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
