/*
 * Builds the write-file action's dialog from the action's stored settings, checks that a file name
 * was given, and writes the edited fields back. The constructor fills the path row, the mode radio
 * group and the text field. validate runs before apply, which copies the current settings,
 * overwrites only the three fields the dialog shows and hands the result to the action.
 */
#include "dialogs/write_file_dialog.h"

#include "core/comparison.h"
#include "dialogs/dialog_fields.h"
#include "widgets/qt_text.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ravelin {

namespace {

using namespace write_file_mode;

constexpr int kFileLabel = 22013;
constexpr int kTextLabel = 22021;
constexpr int kModesGroup = 22070;
constexpr int kChooserTitle = 3009;
constexpr int kFileFilter = 12015;

// Each entry pairs a catalogue number and fallback text with a write mode. The mode value becomes
// the radio button's id, which checkRadio and checkedValue work with.
constexpr ChoiceEntry kModes[] = {
    {22071, "als neue Datei anlegen", kCreate},
    {22072, "an die Datei anh\xE4ngen", kAppend},
};

} // namespace

WriteFileDialog::WriteFileDialog(QWidget* parent, ACTION_WRITE_FILE& writeFile,
                                 const DialogContext& context)
    : ObjectDialog(parent, writeFile, context, kCommonAction), m_writeFile(writeFile) {
    const WriteFileSettings& settings = writeFile.settings();
    m_file = new QLineEdit(toQString(settings.file));
    m_modes = new QButtonGroup(this);
    m_text = new QPlainTextEdit;
    setMultiLineText(*m_text, settings.text);

    auto* form = new QFormLayout;
    form->addRow(text(kFileLabel, "Datei:"),
                 pathRow(m_file, context, "WriteFile", ChooserKind::SaveFile, kChooserTitle,
                         "Datei w\xE4hlen", kFileFilter));
    form->addRow(
        radioGroup(text(kModesGroup, "Schreiben"), *m_modes, kModes, context.catalogue, 1));
    form->addRow(text(kTextLabel, "Text:"), m_text);
    body()->addLayout(form, 1);

    checkRadio(*m_modes, settings.mode);
    setInsertTarget(m_text);
}

bool WriteFileDialog::validate() {
    // A name made only of blanks counts as missing, and the refusal points at the file field.
    if (isBlankText(fromQString(m_file->text()))) {
        return refuse("NeedFileName", m_file);
    }
    return true;
}

void WriteFileDialog::apply() {
    // Starting from a copy keeps every setting the dialog does not show.
    WriteFileSettings settings = m_writeFile.settings();
    settings.file = fromQString(m_file->text());
    settings.mode = checkedValue(*m_modes, settings.mode);
    settings.text = multiLineText(*m_text, settings.text);
    m_writeFile.setSettings(std::move(settings));
}

bool openWriteFileDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<WriteFileDialog, ACTION_WRITE_FILE>(parent, object, context);
}

} // namespace ravelin
