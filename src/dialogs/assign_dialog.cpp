/*
 * Checks and edits the settings of an assignment action. Two free functions decide what counts as
 * a variable name and as an integer. The dialog shows the target name, the mode and the value, and
 * rebuilds the value box's entries whenever the mode changes. validate() refuses blank or
 * malformed input with a message tied to the offending field, and apply() writes all three back
 * into the action's settings.
 */
#include "dialogs/assign_dialog.h"

#include "core/comparison.h"
#include "core/result_variables.h"
#include "dialogs/dialog_fields.h"
#include "widgets/qt_text.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <algorithm>

namespace ravelin {

namespace {

using namespace assign_mode;

constexpr int kVariableLabel = 22040;
constexpr int kModeLabel = 22041;
constexpr int kValueLabel = 22042;

// The formula mode is not offered: nothing would evaluate it.
constexpr ChoiceEntry kModes[] = {
    {3500, "Ganzzahl", kInteger},
    {3501, "Zeichenkette", kString},
    {3502, "Variable", kVariable},
};

// Only ASCII letters, digits, dot and underscore: the same set the name field's validator admits.
bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSpace(char c) {
    // Space and the control characters tab through carriage return (9 to 13), the set isspace
    // accepts in the C locale, without depending on the locale.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

bool isAssignableVariableName(std::string_view name) {
    return !name.empty() && std::ranges::all_of(name, isNameCharacter);
}

bool isAssignableInteger(std::string_view value) {
    // Example: "  -42" skips two spaces and the sign, leaving "42", which passes; "-" leaves
    // nothing and fails, as do "4 2" and "42 ", and "+5" fails because only a minus is skipped.
    std::size_t at = 0;
    while (at < value.size() && isSpace(value[at])) {
        ++at;
    }
    if (at < value.size() && value[at] == '-') {
        ++at;
    }
    const std::string_view digits = value.substr(at);
    return !digits.empty() && std::ranges::all_of(digits, isDigit);
}

AssignDialog::AssignDialog(QWidget* parent, ACTION_ASSIGN& assign, const DialogContext& context)
    : ObjectDialog(parent, assign, context,
                   kCommonName | kCommonActive | kCommonClearVars | kCommonProtocolFile),
      m_assign(assign) {
    const AssignSettings& settings = assign.settings();
    m_variable = new QLineEdit(toQString(settings.variable));
    // The target is set by exactly this name, so only what a name may hold can be typed.
    m_variable->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9._]*")), m_variable));
    m_mode = new QComboBox;
    fillChoices(*m_mode, context.catalogue, kModes);
    selectChoice(*m_mode, settings.mode, false);
    m_value = new QComboBox;
    m_value->setEditable(true);
    // NoInsert keeps typed text out of the entry list, so the list holds only the offered
    // variables.
    m_value->setInsertPolicy(QComboBox::NoInsert);
    m_value->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Values are often paths with references; leave room to read them.
    m_value->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_value->setMinimumContentsLength(40);

    auto* form = new QFormLayout;
    form->addRow(text(kVariableLabel, "Variable:"), m_variable);
    form->addRow(text(kModeLabel, "Zuweisen als:"), m_mode);
    form->addRow(text(kValueLabel, "Wert:"), m_value);
    body()->addLayout(form);

    offerVariables();
    m_value->setEditText(toQString(settings.value));
    // Connected after the mode was selected, so the initial selection cannot trigger a second
    // fill.
    connect(m_mode, &QComboBox::currentIndexChanged, this, &AssignDialog::offerVariables);
}

void AssignDialog::offerVariables() {
    // The value is one text whatever the mode; only the offered entries change with it.
    const QString value = m_value->currentText();
    m_value->clear();
    if (choiceValue(*m_mode) == kVariable) {
        for (const DeclaredVariable& variable : visibleVariables(m_assign)) {
            m_value->addItem(toQString(variable.name));
        }
    }
    // Puts back the text that clear() removed, so switching modes never loses what was typed.
    m_value->setEditText(value);
}

bool AssignDialog::validate() {
    const std::string variable = fromQString(m_variable->text());
    const std::string value = fromQString(m_value->currentText());
    const int mode = choiceValue(*m_mode, m_assign.settings().mode);
    // Checks run in the order name, value, then the mode's own rule, so only the first problem is
    // reported.
    if (isBlankText(variable)) {
        return refuse("AssignVariableMissing", m_variable);
    }
    // A blank value is refused in every mode, text included, so an empty string cannot be saved as
    // the value.
    if (isBlankText(value)) {
        return refuse("AssignValueEmpty", m_value);
    }
    if (mode == kInteger && !isAssignableInteger(value)) {
        return refuse("AssignBadInteger", m_value, {value});
    }
    if (mode == kVariable && !isAssignableVariableName(value)) {
        return refuse("AssignBadVariableName", m_value, {value});
    }
    return true;
}

void AssignDialog::apply() {
    // Starting from the stored settings keeps the fields this dialog does not edit.
    AssignSettings settings = m_assign.settings();
    settings.variable = fromQString(m_variable->text());
    settings.mode = choiceValue(*m_mode, settings.mode);
    settings.value = fromQString(m_value->currentText());
    m_assign.setSettings(std::move(settings));
}

bool openAssignDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<AssignDialog, ACTION_ASSIGN>(parent, object, context);
}

} // namespace ravelin
