#pragma once

// The variable assignment's dialog: the target variable, the mode (integer, text, variable) and
// the value, which in the variable mode offers the variables the preceding objects leave.
// OK refuses a missing name or value, a value that is no integer in the integer mode, and a
// source that is no variable name in the variable mode.

#include "dialogs/object_dialog.h"
#include "objects/system/action_assign.h"

#include <string_view>

class QComboBox;
class QLineEdit;

namespace ravelin {

// Letters A to Z and a to z, digits, "." and "_", at least one of them.
bool isAssignableVariableName(std::string_view name);
// Optional leading white space, an optional "-", then one or more digits and nothing else.
bool isAssignableInteger(std::string_view value);

class AssignDialog : public ObjectDialog {
    Q_OBJECT

public:
    AssignDialog(QWidget* parent, ACTION_ASSIGN& assign, const DialogContext& context);

    QLineEdit* variableField() const { return m_variable; }
    QComboBox* modeBox() const { return m_mode; }
    // Editable; its entries are the visible variables in the variable mode, none otherwise.
    QComboBox* valueBox() const { return m_value; }

protected:
    bool validate() override;
    void apply() override;

private:
    void offerVariables();

    ACTION_ASSIGN& m_assign;
    QLineEdit* m_variable = nullptr;
    QComboBox* m_mode = nullptr;
    QComboBox* m_value = nullptr;
};

bool openAssignDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
