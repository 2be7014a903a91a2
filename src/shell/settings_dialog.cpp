/*
 * Shows two check boxes for editor settings. Their values are read from the Settings section when
 * the dialog is built and written back only by accept; Cancel goes through reject and writes
 * nothing.
 */
#include "shell/settings_dialog.h"

#include "widgets/shell_environment.h"
#include "widgets/shell_strings.h"
#include "widgets/window_title.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace ravelin {

namespace {
constexpr int kPlugAdjustCaption = 14080;
constexpr int kAutoLinkCaption = 14081;
} // namespace

SettingsDialog::SettingsDialog(ShellEnvironment& env, QWidget* parent)
    : QDialog(parent), m_env(env) {
    setWindowTitle(env.text(shellstring::kSettingsCaption, "Einstellungen"));
    fitWindowTitle(*this);
    m_plugAdjust =
        new QCheckBox(env.text(kPlugAdjustCaption, "Anschl\xFCsse automatisch ausrichten"));
    m_autoLink = new QCheckBox(env.text(kAutoLinkCaption, "Neue Objekte automatisch verbinden"));
    // A value never written defaults to 1, so both boxes start checked on a first run; any nonzero
    // value counts as checked.
    m_plugAdjust->setChecked(env.settings().readLong("Settings", "AutoPlugAdjust", 1) != 0);
    m_autoLink->setChecked(env.settings().readLong("Settings", "AutoLink", 1) != 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_plugAdjust);
    layout->addWidget(m_autoLink);
    layout->addWidget(buttons);
}

void SettingsDialog::accept() {
    // Both values are stored as 0 or 1 before the base accept closes the dialog.
    m_env.settings().writeLong("Settings", "AutoPlugAdjust", m_plugAdjust->isChecked() ? 1 : 0);
    m_env.settings().writeLong("Settings", "AutoLink", m_autoLink->isChecked() ? 1 : 0);
    QDialog::accept();
}

} // namespace ravelin
