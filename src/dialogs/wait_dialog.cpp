/*
 * Builds the wait action's dialog: a mode box and a time row above a stacked widget whose page is
 * blank for kFixTime, a file panel for kFileExist and a folder panel for kDirExist. load fills the
 * controls from the action's settings before the signal connections are made, and showMode then
 * picks the page and shows or hides the limit caption. apply copies every field back into a copy
 * of the stored settings, whatever the mode.
 */
#include "dialogs/wait_dialog.h"

#include "dialogs/dialog_fields.h"
#include "dialogs/dialog_widgets.h"
#include "widgets/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>

namespace ravelin {

namespace {

using namespace wait_mode;

constexpr int kModeLabel = 22010;
constexpr int kTimeLabel = 22011;
constexpr int kLimitCaption = 22012;
constexpr int kFileLabel = 22013;
constexpr int kFileSizeCaption = 22014;
constexpr int kFolderLabel = 22015;
constexpr int kFileChooserTitle = 3009;
constexpr int kFileFilter = 12015;
constexpr int kFolderChooserTitle = 3006;

constexpr ChoiceEntry kModes[] = {
    {3130, "eine feste Zeit warten", kFixTime},
    {3131, "auf eine Datei warten", kFileExist},
    {3133, "auf ein Verzeichnis warten", kDirExist},
};

// Pages of the panel stack, in mode order.
constexpr int kNoPanel = 0;
// These indexes must match the order in which the constructor adds the panels.
constexpr int kFilePanel = 1;
constexpr int kFolderPanel = 2;

} // namespace

// The common sections include clearing and creating variables, the qualifier and the protocol
// file.
WaitDialog::WaitDialog(QWidget* parent, ACTION_WAIT& wait, const DialogContext& context)
    : ObjectDialog(parent, wait, context,
                   kCommonName | kCommonActive | kCommonClearVars | kCommonCreateVars |
                       kCommonQualifier | kCommonProtocolFile),
      m_wait(wait) {
    auto* form = new QFormLayout;
    m_mode = new QComboBox;
    fillChoices(*m_mode, context.catalogue, kModes);
    form->addRow(text(kModeLabel, "Warten:"), m_mode);
    form->addRow(text(kTimeLabel, "Zeit:"), createTimeRow());
    body()->addLayout(form);

    m_panels = new QStackedWidget;
    m_panels->addWidget(new QWidget);
    m_panels->addWidget(createFilePanel());
    m_panels->addWidget(createFolderPanel());
    body()->addWidget(m_panels);

    // Loading before connecting means load itself sets the enabled state of the size fields,
    // rather than the toggled signal.
    load(wait.settings());
    connect(m_mode, &QComboBox::currentIndexChanged, this, &WaitDialog::showMode);
    // The size time and unit fields follow the check box and are enabled only while it is checked.
    connect(m_fileSizeActive, &QCheckBox::toggled, m_fileSizeTime, &QWidget::setEnabled);
    connect(m_fileSizeActive, &QCheckBox::toggled, m_fileSizeUnit, &QWidget::setEnabled);
    showMode();
}

QWidget* WaitDialog::createTimeRow() {
    m_time = new QSpinBox;
    m_unit = new QComboBox;
    // Kept as a member so that showMode can hide it for the fixed-time mode.
    m_limitCaption = new QLabel(text(kLimitCaption, "h\xF6"
                                                    "chstens; danach Zeit\xFC"
                                                    "berschreitung"));
    return fieldRow({m_time, m_unit, m_limitCaption});
}

QWidget* WaitDialog::createFilePanel() {
    auto* panel = new QGroupBox;
    auto* form = new QFormLayout(panel);
    m_file = new QLineEdit;
    form->addRow(text(kFileLabel, "Datei:"),
                 pathRow(m_file, context(), "WatchFile", ChooserKind::OpenFile, kFileChooserTitle,
                         "Datei w\xE4hlen", kFileFilter));
    m_fileSizeActive = new QCheckBox(text(kFileSizeCaption, "warten, bis die Dateigr\xF6\xDF"
                                                            "e gleich bleibt, f\xFCr"));
    m_fileSizeTime = new QSpinBox;
    m_fileSizeUnit = new QComboBox;
    form->addRow(fieldRow({m_fileSizeActive, m_fileSizeTime, m_fileSizeUnit}));
    return panel;
}

QWidget* WaitDialog::createFolderPanel() {
    auto* panel = new QGroupBox;
    auto* form = new QFormLayout(panel);
    m_directory = new QLineEdit;
    form->addRow(text(kFolderLabel, "Verzeichnis:"),
                 pathRow(m_directory, context(), "", ChooserKind::Folder, kFolderChooserTitle,
                         "Verzeichnis w\xE4hlen"));
    return panel;
}

void WaitDialog::load(const WaitSettings& settings) {
    // A mode the box does not offer stays selected as "none", so that OK keeps it.
    selectChoice(*m_mode, settings.mode, false);
    setCount(*m_time, settings.time);
    // Unit boxes are filled here rather than when built, with the stored unit passed along.
    fillUnits(*m_unit, context().catalogue, settings.unit);
    m_file->setText(toQString(settings.file));
    m_fileSizeActive->setChecked(settings.fileSizeActive);
    setCount(*m_fileSizeTime, settings.fileSizeTime);
    fillUnits(*m_fileSizeUnit, context().catalogue, settings.fileSizeUnit);
    // Set directly because the toggled connections do not exist yet when load runs.
    m_fileSizeTime->setEnabled(settings.fileSizeActive);
    m_fileSizeUnit->setEnabled(settings.fileSizeActive);
    m_directory->setText(toQString(settings.directory));
}

void WaitDialog::showMode() {
    const int mode = choiceValue(*m_mode);
    // kFixTime and a mode kept as none both show the blank page.
    m_panels->setCurrentIndex(mode == kFileExist  ? kFilePanel
                              : mode == kDirExist ? kFolderPanel
                                                  : kNoPanel);
    // Only the file and folder modes have an upper limit; the fixed wait is the time itself.
    m_limitCaption->setVisible(mode == kFileExist || mode == kDirExist);
}

void WaitDialog::apply() {
    WaitSettings settings = m_wait.settings();
    // The stored value is the second argument here, which is how an unoffered mode that load
    // leaves as none survives OK.
    settings.mode = choiceValue(*m_mode, settings.mode);
    settings.time = m_time->value();
    settings.unit = choiceValue(*m_unit, settings.unit);
    // File, size and folder fields are stored whatever the mode, so switching modes and back does
    // not lose them.
    settings.file = fromQString(m_file->text());
    settings.fileSizeActive = m_fileSizeActive->isChecked();
    settings.fileSizeTime = m_fileSizeTime->value();
    settings.fileSizeUnit = choiceValue(*m_fileSizeUnit, settings.fileSizeUnit);
    settings.directory = fromQString(m_directory->text());
    m_wait.setSettings(std::move(settings));
}

bool openWaitDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<WaitDialog, ACTION_WAIT>(parent, object, context);
}

} // namespace ravelin
