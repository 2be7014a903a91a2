#pragma once

// The settings dialog: automatic plug adjustment and automatic linking of the job editor. OK
// stores both; Cancel discards.

#include <QDialog>

class QCheckBox;

namespace ravelin {

class ShellEnvironment;

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(ShellEnvironment& env, QWidget* parent = nullptr);

    void accept() override;

private:
    ShellEnvironment& m_env;
    QCheckBox* m_plugAdjust = nullptr;
    QCheckBox* m_autoLink = nullptr;
};

} // namespace ravelin
