#pragma once

// The receive-mail action's dialog: server, account, password, port, time-out, whether every
// mail is a record of its own and whether fetched mails are deleted. Texts keep to the lengths
// the job file holds.

#include "dialogs/object_dialog.h"
#include "objects/net/action_receive_mail.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace ravelin {

class ReceiveMailDialog : public ObjectDialog {
    Q_OBJECT

public:
    ReceiveMailDialog(QWidget* parent, ACTION_RECEIVE_MAIL& action, const DialogContext& context);

    QLineEdit* hostField() const { return m_host; }
    QLineEdit* accountField() const { return m_account; }
    QLineEdit* passwordField() const { return m_password; }
    QSpinBox* portField() const { return m_port; }
    QSpinBox* timeoutField() const { return m_timeout; }
    QCheckBox* multiExecuteBox() const { return m_multiExecute; }
    QCheckBox* deleteAfterBox() const { return m_deleteAfter; }

protected:
    void apply() override;

private:
    ACTION_RECEIVE_MAIL& m_action;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_account = nullptr;
    QLineEdit* m_password = nullptr;
    QSpinBox* m_port = nullptr;
    QSpinBox* m_timeout = nullptr;
    QCheckBox* m_multiExecute = nullptr;
    QCheckBox* m_deleteAfter = nullptr;
};

bool openReceiveMailDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
