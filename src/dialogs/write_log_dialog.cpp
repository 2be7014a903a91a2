/*
 * Builds the write-log action's dialog from the action's settings: a destination group, a class
 * group, a file path row and the entry text. The file row is enabled only while the log-file
 * destination is checked, and enableFile keeps it in step on every toggle of the destination
 * group. apply stores all four fields without checks, starting from a copy of the current
 * settings.
 */
#include "dialogs/write_log_dialog.h"

#include "dialogs/dialog_fields.h"
#include "widgets/qt_text.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ravelin {

namespace {

constexpr int kCaption = 22001;
constexpr int kDestGroup = 22080;
constexpr int kClassGroup = 22083;
constexpr int kFileLabel = 22013;
constexpr int kTextLabel = 22021;
constexpr int kChooserTitle = 3009;

constexpr ChoiceEntry kDests[] = {
    {22081, "Log-Datei", log_dest::kFile},
    {22082, "Anwendungsprotokoll des Systems", log_dest::kAppLog},
};

constexpr ChoiceEntry kClasses[] = {
    {22084, "Information", log_class::kInfo},
    {22085, "Warnung", log_class::kWarning},
    {22086, "Fehler", log_class::kError},
};

} // namespace

WriteLogDialog::WriteLogDialog(QWidget* parent, ACTION_WRITE_LOG& writeLog,
                               const DialogContext& context)
    : ObjectDialog(parent, writeLog, context, kCommonAction, kCaption, "Log-Eintrag schreiben"),
      m_writeLog(writeLog) {
    const WriteLogSettings& settings = writeLog.settings();
    m_dests = new QButtonGroup(this);
    m_classes = new QButtonGroup(this);
    m_file = new QLineEdit(toQString(settings.file));
    // The whole row is kept, not just the line edit, so enableFile can enable or disable it at
    // once.
    m_fileRow = pathRow(m_file, context, "WatchFile", ChooserKind::SaveFile, kChooserTitle,
                        "Datei w\xE4hlen");
    m_text = new QPlainTextEdit;
    setMultiLineText(*m_text, settings.text);

    auto* groups = new QHBoxLayout;
    // The stretch factors 2 and 1 give the destination group twice the spare width of the class
    // group.
    groups->addWidget(radioGroup(text(kDestGroup, "Ziel"), *m_dests, kDests, context.catalogue, 2),
                      2);
    groups->addWidget(
        radioGroup(text(kClassGroup, "Klasse"), *m_classes, kClasses, context.catalogue, 3), 1);
    auto* form = new QFormLayout;
    form->addRow(groups);
    form->addRow(text(kFileLabel, "Datei:"), m_fileRow);
    form->addRow(text(kTextLabel, "Text:"), m_text);
    body()->addLayout(form, 1);

    checkRadio(*m_dests, settings.dest);
    checkRadio(*m_classes, settings.logClass);
    // The signal only fires on later changes, so the starting state is set by hand once checkRadio
    // has checked the stored destination.
    enableFile();
    // idToggled fires for the button turned off as well as the one turned on. enableFile reads
    // checkedId, so either call leaves the row right.
    connect(m_dests, &QButtonGroup::idToggled, this, &WriteLogDialog::enableFile);
    setInsertTarget(m_text);
}

void WriteLogDialog::enableFile() {
    m_fileRow->setEnabled(m_dests->checkedId() == log_dest::kFile);
}

void WriteLogDialog::apply() {
    WriteLogSettings settings = m_writeLog.settings();
    settings.dest = checkedValue(*m_dests, settings.dest);
    // The file is stored even when the system log is chosen.
    settings.file = fromQString(m_file->text());
    settings.logClass = checkedValue(*m_classes, settings.logClass);
    settings.text = multiLineText(*m_text, settings.text);
    m_writeLog.setSettings(std::move(settings));
}

bool openWriteLogDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<WriteLogDialog, ACTION_WRITE_LOG>(parent, object, context);
}

} // namespace ravelin
