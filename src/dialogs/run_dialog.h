#pragma once

// The run-program action's dialog: the program (with a file chooser), its parameters, the
// working folder (with a folder chooser), the priority, and whether to wait for the program's
// end. OK stores the fields as they are.

#include "dialogs/object_dialog.h"
#include "objects/system/action_run.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace ravelin {

class RunDialog : public ObjectDialog {
    Q_OBJECT

public:
    RunDialog(QWidget* parent, ACTION_RUN& run, const DialogContext& context);

    QLineEdit* applicationField() const { return m_application; }
    QLineEdit* parametersField() const { return m_parameters; }
    QLineEdit* workPathField() const { return m_workPath; }
    QComboBox* priorityBox() const { return m_priority; }
    // Button ids are the modes.
    QButtonGroup* modes() const { return m_modes; }

protected:
    void apply() override;

private:
    ACTION_RUN& m_run;
    QLineEdit* m_application = nullptr;
    QLineEdit* m_parameters = nullptr;
    QLineEdit* m_workPath = nullptr;
    QComboBox* m_priority = nullptr;
    QButtonGroup* m_modes = nullptr;
};

bool openRunDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
