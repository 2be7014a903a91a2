/*
 * Builds the receive-mail action's dialog: length-limited text fields, spin boxes for port and
 * time-out, and two check boxes, all filled from the action's settings in the constructor and laid
 * out in one form. apply copies every widget back into a copy of the settings and stores it with
 * setSettings, taking each value as it stands.
 */
#include "dialogs/receive_mail_dialog.h"

#include "dialogs/dialog_fields.h"
#include "widgets/qt_text.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace ravelin {

namespace {

// Limits passed to setMaxLength; a stored text longer than its limit is cut there as the field is
// built, and apply then stores the shortened text.
constexpr int kMaxHost = 99;
constexpr int kMaxAccount = 99;
constexpr int kMaxPassword = 49;

QLineEdit* boundedField(const std::string& value, int maxLength) {
    auto* field = new QLineEdit(toQString(value));
    field->setMaxLength(maxLength);
    return field;
}

QSpinBox* spinBox(int minimum, int maximum, int value) {
    auto* box = new QSpinBox;
    // The range is widened to take the stored value, so it is shown unclamped: a stored port 0
    // gives a range of 0 to 65535 and stays 0 unless changed.
    box->setRange(std::min(minimum, value), std::max(maximum, value));
    box->setValue(value);
    return box;
}

} // namespace

ReceiveMailDialog::ReceiveMailDialog(QWidget* parent, ACTION_RECEIVE_MAIL& action,
                                     const DialogContext& context)
    : ObjectDialog(parent, action, context, kCommonAction), m_action(action) {
    const ReceiveMailSettings& settings = action.settings();
    const Catalogue& catalogue = context.catalogue;
    m_host = boundedField(settings.host, kMaxHost);
    m_account = boundedField(settings.account, kMaxAccount);
    m_password = boundedField(settings.password, kMaxPassword);
    // Only the display is masked; apply stores the typed text as it is.
    m_password->setEchoMode(QLineEdit::Password);
    m_port = spinBox(1, 65535, settings.port);
    m_timeout = spinBox(1, 3600, settings.timeout);
    m_multiExecute =
        new QCheckBox(resourceText(catalogue, 23202, "Jede Mail als eigenen Datensatz liefern"));
    m_multiExecute->setChecked(settings.multiExecute);
    m_deleteAfter =
        new QCheckBox(resourceText(catalogue, 23203, "Mails nach dem Abholen l\xF6schen"));
    m_deleteAfter->setChecked(settings.deleteAfter);

    auto* form = new QFormLayout;
    // The colon is appended here because the fallback text has none.
    form->addRow(resourceText(catalogue, 23107, "Server") + ':', m_host);
    form->addRow(resourceText(catalogue, 23201, "Konto:"), m_account);
    form->addRow(resourceText(catalogue, 23111, "Kennwort:"), m_password);
    form->addRow(resourceText(catalogue, 23108, "Port:"), m_port);
    form->addRow(resourceText(catalogue, 23109, "Wartezeit (s):"), m_timeout);
    form->addRow(m_multiExecute);
    form->addRow(m_deleteAfter);
    body()->addLayout(form);
}

void ReceiveMailDialog::apply() {
    // Starting from the stored settings keeps the fields this dialog does not show.
    ReceiveMailSettings settings = m_action.settings();
    settings.host = fromQString(m_host->text());
    settings.account = fromQString(m_account->text());
    settings.password = fromQString(m_password->text());
    settings.port = m_port->value();
    settings.timeout = m_timeout->value();
    settings.multiExecute = m_multiExecute->isChecked();
    // The two boxes map one to one onto the two flags, checked meaning true.
    settings.deleteAfter = m_deleteAfter->isChecked();
    m_action.setSettings(std::move(settings));
}

bool openReceiveMailDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<ReceiveMailDialog, ACTION_RECEIVE_MAIL>(parent, object, context);
}

} // namespace ravelin
