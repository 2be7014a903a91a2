/*
 * Builds the database action's form in the constructor from a snapshot of the action's settings,
 * with the statement as the fixed target of the variable insert buttons. The base dialog calls
 * validate() on OK, which refuses a blank data source or statement. Only after every check has
 * passed does it call apply(), which writes the widget values back into a fresh copy of the
 * settings and hands that copy to the action in one call.
 */
#include "dialogs/odbc_dialog.h"

#include "core/comparison.h"
#include "dialogs/dialog_fields.h"
#include "widgets/qt_text.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ravelin {

namespace {

constexpr int kDataSourceLabel = 23401;
constexpr int kUserLabel = 23402;
constexpr int kPasswordLabel = 23403;
constexpr int kStatementLabel = 23404;
constexpr int kMultiExecuteText = 23405;
constexpr int kStopOnEofText = 23406;
// The most characters shortField lets the user type into each single-line field.
constexpr std::size_t kMaxField = 99;

QLineEdit* shortField(const std::string& value) {
    auto* field = new QLineEdit(toQString(value));
    field->setMaxLength(static_cast<int>(kMaxField));
    return field;
}

} // namespace

OdbcDialog::OdbcDialog(QWidget* parent, ACTION_ODBC& odbc, const DialogContext& context)
    : ObjectDialog(parent, odbc, context, kCommonAction), m_odbc(odbc) {
    const OdbcSettings& settings = odbc.settings();
    m_dataSource = shortField(settings.dataSource);
    m_user = shortField(settings.userId);
    m_password = shortField(settings.password);
    // Only the display is masked; apply() still reads the full text, so the password is stored as
    // typed.
    m_password->setEchoMode(QLineEdit::Password);
    m_statement = new QPlainTextEdit;
    setMultiLineText(*m_statement, settings.statement);
    m_multiExecute = new QCheckBox(text(kMultiExecuteText, "alle Zeilen liefern"));
    m_multiExecute->setChecked(settings.multiExecute);
    m_stopOnEof = new QCheckBox(text(kStopOnEofText, "nach der letzten Zeile den Ablauf beenden"));
    m_stopOnEof->setChecked(settings.stopOnEof);

    auto* form = new QFormLayout;
    form->addRow(text(kDataSourceLabel, "Datenquelle:"), m_dataSource);
    form->addRow(text(kUserLabel, "Benutzer:"), m_user);
    form->addRow(text(kPasswordLabel, "Kennwort:"), m_password);
    form->addRow(text(kStatementLabel, "SQL-Anweisung:"), m_statement);
    form->addRow(m_multiExecute);
    form->addRow(m_stopOnEof);
    // Stretch factor 1 lets this form, and so the statement editor, take the extra height of the
    // body when the dialog grows.
    body()->addLayout(form, 1);
    // Fixes the insert buttons on the statement, so a reference lands there even when the user
    // last clicked into another field.
    setInsertTarget(m_statement);
}

// The data source is checked first, so when both are blank the error and the focus go to the data
// source field; refuse() always returns false.
bool OdbcDialog::validate() {
    if (isBlankText(fromQString(m_dataSource->text()))) {
        return refuse("NeedDataSource", m_dataSource);
    }
    if (isBlankText(fromQString(m_statement->toPlainText()))) {
        return refuse("NeedSql", m_statement);
    }
    return true;
}

void OdbcDialog::apply() {
    // Starts from the stored settings so any field this dialog does not show survives the round
    // trip unchanged.
    OdbcSettings settings = m_odbc.settings();
    settings.dataSource = fromQString(m_dataSource->text());
    settings.userId = fromQString(m_user->text());
    settings.password = fromQString(m_password->text());
    settings.statement = multiLineText(*m_statement, settings.statement);
    settings.multiExecute = m_multiExecute->isChecked();
    settings.stopOnEof = m_stopOnEof->isChecked();
    m_odbc.setSettings(std::move(settings));
}

bool openOdbcDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<OdbcDialog, ACTION_ODBC>(parent, object, context);
}

} // namespace ravelin
