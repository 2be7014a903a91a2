/*
 * Builds the run-program action's dialog: program and working-folder rows with their choosers, a
 * parameters field, a priority list and a radio group for whether to wait. The constructor fills
 * each widget from the action's settings; apply writes them back into a copy of the settings,
 * passing the stored priority and mode as fallbacks, and stores the copy with setSettings.
 */
#include "dialogs/run_dialog.h"

#include "dialogs/dialog_fields.h"
#include "dialogs/dialog_widgets.h"
#include "widgets/qt_text.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace ravelin {

namespace {

using namespace run_mode;
using namespace run_priority;

constexpr int kApplicationLabel = 22090;
constexpr int kParametersLabel = 22091;
constexpr int kWorkPathLabel = 22092;
constexpr int kPriorityLabel = 22093;
constexpr int kModesGroup = 22094;
constexpr int kApplicationChooserTitle = 3008;
constexpr int kWorkPathChooserTitle = 3007;
constexpr int kProgramFilter = 12014;

// Each row pairs a catalogue id and fallback text with a run_priority value; fillChoices builds
// the priority list from these rows.
constexpr ChoiceEntry kPriorities[] = {
    {3200, "Echtzeit", kRealtime},
    {3201, "Hoch", kHigh},
    {3202, "Normal", kStandard},
    {3203, "Leerlauf", kIdle},
};

// Two modes, continue at once or wait for the end; their values serve as the radio button ids for
// checkRadio and checkedValue.
constexpr ChoiceEntry kModes[] = {
    {22095, "starten und fortfahren", kContinue},
    {22096, "auf das Ende des Programms warten", kWait},
};

} // namespace

RunDialog::RunDialog(QWidget* parent, ACTION_RUN& run, const DialogContext& context)
    : ObjectDialog(parent, run, context, kCommonAction), m_run(run) {
    const RunSettings& settings = run.settings();
    m_application = new QLineEdit(toQString(settings.application));
    m_parameters = new QLineEdit(toQString(settings.parameters));
    m_workPath = new QLineEdit(toQString(settings.workPath));
    m_priority = new QComboBox;
    fillChoices(*m_priority, context.catalogue, kPriorities);
    // A priority the box does not offer stays selected as "none", so that OK keeps it.
    selectChoice(*m_priority, settings.priority, false);
    m_modes = new QButtonGroup(this);

    auto* form = new QFormLayout;
    // The program row uses a file chooser filtered by kProgramFilter, while the working folder
    // below uses a folder chooser without a filter.
    form->addRow(text(kApplicationLabel, "Programm:"),
                 pathRow(m_application, context, "Application", ChooserKind::OpenFile,
                         kApplicationChooserTitle, "Programm w\xE4hlen", kProgramFilter));
    form->addRow(text(kParametersLabel, "Parameter:"), m_parameters);
    form->addRow(text(kWorkPathLabel, "Arbeitsordner:"),
                 pathRow(m_workPath, context, "", ChooserKind::Folder, kWorkPathChooserTitle,
                         "Arbeitsverzeichnis w\xE4hlen"));
    form->addRow(text(kPriorityLabel, "Priorit\xE4t:"), m_priority);
    form->addRow(
        radioGroup(text(kModesGroup, "Ausf\xFChrung"), *m_modes, kModes, context.catalogue, 1));
    body()->addLayout(form, 1);
    // Done only after radioGroup has filled m_modes with its buttons; the group is empty when
    // created.
    checkRadio(*m_modes, settings.mode);
}

void RunDialog::apply() {
    RunSettings settings = m_run.settings();
    settings.application = fromQString(m_application->text());
    settings.parameters = fromQString(m_parameters->text());
    settings.workPath = fromQString(m_workPath->text());
    // The stored priority is passed as choiceValue's fallback, which works with the "none"
    // selection above.
    settings.priority = choiceValue(*m_priority, settings.priority);
    // The stored mode is passed as checkedValue's fallback.
    settings.mode = checkedValue(*m_modes, settings.mode);
    m_run.setSettings(std::move(settings));
}

bool openRunDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<RunDialog, ACTION_RUN>(parent, object, context);
}

} // namespace ravelin
