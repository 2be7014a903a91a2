/*
 * Builds the send-mail action's dialog and the recipient dialog used for one row. The constructor
 * lays out two columns, the message and the server settings, each built from the action's settings
 * by buildMessage and buildServer. Recipients are edited through editRecipient and
 * RecipientDialog, which refuses a blank address; attachFile appends a chosen path to the
 * attachment text. apply writes every widget back into a copy of the settings, bounding the
 * recipient rows by kMaxRecipientText and cutting the character set to 49 units, and stores the
 * copy with setSettings.
 */
#include "dialogs/send_mail_dialog.h"

#include "core/user_interface.h"
#include "dialogs/dialog_fields.h"
#include "dialogs/pair_list_editor.h"
#include "widgets/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ravelin {

namespace {

// Whole rows up to what reading the job file gives back.
constexpr std::size_t kMaxRecipientText = 49999;
constexpr int kChooserTitle = 3009;
constexpr int kFileFilter = 12015;
// Upper bound of the time-out box in seconds; spinBox widens it when a stored time-out is larger.
constexpr int kLongestWait = 3600;

// Called by the recipient list for one row; missing entries read as empty strings, so a new row
// opens blank. Cancel leaves pair untouched; OK replaces it with address then name, after
// RecipientDialog::accept has refused a blank address.
bool editRecipient(QWidget* parent, const DialogContext& context, QStringList& pair) {
    RecipientDialog dialog(parent, context, pair.value(0), pair.value(1));
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    pair = QStringList{dialog.addressField()->text(), dialog.nameField()->text()};
    return true;
}

QSpinBox* spinBox(int minimum, int maximum, int value) {
    auto* box = new QSpinBox;
    // A value a file holds outside the range stays as it is until somebody changes it.
    box->setRange(std::min(minimum, value), std::max(maximum, value));
    box->setValue(value);
    return box;
}

} // namespace

// The context is held by reference for the error box in accept, so it must outlive the dialog.
RecipientDialog::RecipientDialog(QWidget* parent, const DialogContext& context,
                                 const QString& address, const QString& name)
    : QDialog(parent), m_context(context) {
    const Catalogue& catalogue = context.catalogue;
    setWindowTitle(resourceText(catalogue, 23114, "Empf\xE4nger"));
    m_address = new QLineEdit(address);
    m_name = new QLineEdit(name);
    m_address->setMinimumWidth(280);
    auto* form = new QFormLayout;
    form->addRow(resourceText(catalogue, 23115, "Adresse:"), m_address);
    form->addRow(resourceText(catalogue, 23116, "Name:"), m_name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &RecipientDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RecipientDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void RecipientDialog::accept() {
    // trimmed() makes an address of only blanks count as empty; the early return skips
    // QDialog::accept, so the dialog stays open with focus on the address.
    if (m_address->text().trimmed().isEmpty()) {
        m_context.ui.errorBox(BoxKind::Error, "NeedRecipient");
        m_address->setFocus();
        return;
    }
    QDialog::accept();
}

SendMailDialog::SendMailDialog(QWidget* parent, ACTION_SEND_MAIL& action,
                               const DialogContext& context)
    : ObjectDialog(parent, action, context, kCommonAction), m_action(action) {
    const SendMailSettings& settings = action.settings();
    auto* columns = new QHBoxLayout;
    // Stretch 3 to 2: the message column gets three fifths of the extra width.
    columns->addWidget(buildMessage(settings), 3);
    columns->addWidget(buildServer(settings), 2);
    body()->addLayout(columns, 1);
    // Needs m_body, which buildMessage creates above; called earlier it would get a null pointer.
    setInsertTarget(m_body);
}

QWidget* SendMailDialog::buildMessage(const SendMailSettings& settings) {
    const Catalogue& catalogue = context().catalogue;
    m_sender = new QLineEdit(toQString(settings.sender));
    m_recipients = new PairListEditor(
        context(), resourceText(catalogue, 3405, "Adresse|200\tName|150"),
        [this](QWidget* owner, QStringList& pair) { return editRecipient(owner, context(), pair); },
        false);
    m_recipients->setRows(settings.recipients);
    m_subject = new QLineEdit(toQString(settings.subject));
    m_body = new QPlainTextEdit;
    setMultiLineText(*m_body, settings.body);
    m_attachments = new QPlainTextEdit;
    setMultiLineText(*m_attachments, settings.attachments);
    m_attachments->setMaximumHeight(80);
    m_attach = new QPushButton(resourceText(catalogue, 23106, "Datei anh\xE4ngen..."));
    connect(m_attach, &QPushButton::clicked, this, &SendMailDialog::attachFile);

    auto* box = new QWidget;
    auto* form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(resourceText(catalogue, 23101, "Absender:"), m_sender);
    form->addRow(resourceText(catalogue, 23102, "Empf\xE4nger:"), m_recipients);
    form->addRow(resourceText(catalogue, 23103, "Betreff:"), m_subject);
    form->addRow(resourceText(catalogue, 23104, "Text:"), m_body);
    form->addRow(resourceText(catalogue, 23105, "Anh\xE4nge:"), m_attachments);
    // An empty label places the attach button under the attachment field.
    form->addRow(QString(), fieldRow({m_attach}));
    return box;
}

QWidget* SendMailDialog::buildServer(const SendMailSettings& settings) {
    const Catalogue& catalogue = context().catalogue;
    m_server = new QLineEdit(toQString(settings.server));
    // Port and time-out use the local spinBox, so stored values outside 1 to 65535 or 1 to
    // kLongestWait are shown as they are.
    m_port = spinBox(1, 65535, settings.port);
    m_timeout = spinBox(1, kLongestWait, settings.timeout);
    m_user = new QLineEdit(toQString(settings.userId));
    m_password = new QLineEdit(toQString(settings.password));
    m_password->setEchoMode(QLineEdit::Password);
    m_charset = new QComboBox;
    // Editable, so a character set other than the two offered can be typed; setCurrentText shows a
    // stored one even when it is not in the list.
    m_charset->setEditable(true);
    m_charset->addItems({QStringLiteral("iso-8859-1"), QStringLiteral("utf-8")});
    m_charset->setCurrentText(toQString(settings.charset));
    m_escapes = new QCheckBox(resourceText(catalogue, 23113, "Escape-Sequenzen im Text auswerten"));
    m_escapes->setChecked(settings.escapeSequences);

    auto* group = new QGroupBox(resourceText(catalogue, 23107, "Server"));
    auto* form = new QFormLayout(group);
    form->addRow(resourceText(catalogue, 23107, "Server") + ':', m_server);
    form->addRow(resourceText(catalogue, 23108, "Port:"), m_port);
    form->addRow(resourceText(catalogue, 23109, "Wartezeit (s):"), m_timeout);
    form->addRow(resourceText(catalogue, 23110, "Benutzer:"), m_user);
    form->addRow(resourceText(catalogue, 23111, "Kennwort:"), m_password);
    form->addRow(resourceText(catalogue, 23112, "Zeichensatz:"), m_charset);
    form->addRow(m_escapes);
    return group;
}

void SendMailDialog::attachFile() {
    // Uses the chooser key "ReadFile", the same key as the read-file dialog's file row.
    const QString chosen = choosePath(this, context().settings, "ReadFile", ChooserKind::OpenFile,
                                      text(kChooserTitle, "Datei w\xE4hlen"), QString(),
                                      fileFilterFromPairs(text(kFileFilter)));
    // An empty result means nothing was chosen, and the list is left as it is.
    if (chosen.isEmpty()) {
        return;
    }
    QString list = m_attachments->toPlainText();
    // Each path goes on its own line: "a.txt" becomes "a.txt\nb.pdf", and an empty list gets no
    // leading line break.
    if (!list.isEmpty() && !list.endsWith('\n')) {
        list += '\n';
    }
    m_attachments->setPlainText(list + chosen);
}

void SendMailDialog::apply() {
    SendMailSettings settings = m_action.settings();
    settings.sender = fromQString(m_sender->text());
    settings.recipients = m_recipients->rows(kMaxRecipientText);
    settings.subject = fromQString(m_subject->text());
    // The stored texts are passed as multiLineText's fallbacks for body and attachments.
    settings.body = multiLineText(*m_body, settings.body);
    settings.attachments = multiLineText(*m_attachments, settings.attachments);
    settings.server = fromQString(m_server->text());
    settings.port = m_port->value();
    settings.timeout = m_timeout->value();
    settings.userId = fromQString(m_user->text());
    settings.password = fromQString(m_password->text());
    // Only the first 49 units of the converted text are kept, whatever was typed into the editable
    // box.
    settings.charset = fromQString(m_charset->currentText()).substr(0, 49);
    settings.escapeSequences = m_escapes->isChecked();
    m_action.setSettings(std::move(settings));
}

bool openSendMailDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<SendMailDialog, ACTION_SEND_MAIL>(parent, object, context);
}

} // namespace ravelin
