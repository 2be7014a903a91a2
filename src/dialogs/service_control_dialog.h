#pragma once

// The service-control action's dialog: the service's name and display name (both filled in by
// the service picker), start, stop or status, and the time-out. OK stores the fields as they
// are.

#include "dialogs/object_dialog.h"
#include "objects/system/action_service_control.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace ravelin {

class ServiceControlDialog : public ObjectDialog {
    Q_OBJECT

public:
    ServiceControlDialog(QWidget* parent, ACTION_SERVICE_CONTROL& control,
                         const DialogContext& context);

    QLineEdit* serviceNameField() const { return m_serviceName; }
    QLineEdit* displayNameField() const { return m_displayName; }
    QPushButton* pickButton() const { return m_pick; }
    // Button ids are the modes.
    QButtonGroup* modes() const { return m_modes; }
    QSpinBox* timeoutField() const { return m_timeoutTime; }
    QComboBox* unitBox() const { return m_timeoutUnit; }

protected:
    void apply() override;

private:
    void pickService();

    ACTION_SERVICE_CONTROL& m_control;
    QLineEdit* m_serviceName = nullptr;
    QLineEdit* m_displayName = nullptr;
    QPushButton* m_pick = nullptr;
    QButtonGroup* m_modes = nullptr;
    QSpinBox* m_timeoutTime = nullptr;
    QComboBox* m_timeoutUnit = nullptr;
};

bool openServiceControlDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
