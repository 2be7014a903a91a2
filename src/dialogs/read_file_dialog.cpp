/*
 * Builds the read-file action's dialog and moves its settings in and out. The constructor reads
 * the action's settings once, builds the file row, the mode group with the line range beside it,
 * and the four clean-up boxes, then loads the stored values into them. enableRange runs once there
 * and again on every mode toggle, so the range boxes follow the checked mode. validate refuses a
 * blank file name, and apply writes the widgets back into a copy of the settings and hands it to
 * setSettings in one step.
 */
#include "dialogs/read_file_dialog.h"

#include "core/comparison.h"
#include "dialogs/dialog_fields.h"
#include "widgets/qt_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ravelin {

namespace {

using namespace read_file_mode;

constexpr int kFileLabel = 22013;
constexpr int kModesGroup = 22050;
constexpr int kLineFromLabel = 22055;
constexpr int kLineToLabel = 22056;
constexpr int kOptionsGroup = 22057;
constexpr int kChooserTitle = 3009;
constexpr int kFileFilter = 12015;

// Each row's last value is the mode used as that radio button's id, so the checked button's id is
// the mode itself.
constexpr ChoiceEntry kModes[] = {
    {22051, "die ganze Datei", kEntire},
    {22052, "die erste Zeile", kFirstLine},
    {22053, "die letzte Zeile", kLastLine},
    {22054, "einen Zeilenbereich, Zeile f\xFCr Zeile", kLineRange},
};

// The constructor and apply use a row's position, not its value field, as its bit in
// settings.options: row 0 is mask 1, row 3 is mask 8. The rows must stay in bit order, and there
// must be as many rows as m_options has boxes.
constexpr ChoiceEntry kOptions[] = {
    {22058, "f\xFChrende Leerzeichen entfernen", line_cleanup::kLeadingBlanks},
    {22059, "f\xFChrende Steuerzeichen entfernen", line_cleanup::kLeadingControls},
    {22060,
     "abschlie\xDF"
     "ende Leerzeichen entfernen",
     line_cleanup::kTrailingBlanks},
    {22061,
     "abschlie\xDF"
     "ende Steuerzeichen entfernen",
     line_cleanup::kTrailingControls},
};

} // namespace

ReadFileDialog::ReadFileDialog(QWidget* parent, ACTION_READ_FILE& readFile,
                               const DialogContext& context)
    : ObjectDialog(parent, readFile, context,
                   kCommonName | kCommonActive | kCommonClearVars | kCommonCreateVars |
                       kCommonQualifier | kCommonProtocolFile),
      m_readFile(readFile) {
    const ReadFileSettings& settings = readFile.settings();
    auto* form = new QFormLayout;
    m_file = new QLineEdit(toQString(settings.file));
    form->addRow(text(kFileLabel, "Datei:"),
                 pathRow(m_file, context, "ReadFile", ChooserKind::OpenFile, kChooserTitle,
                         "Datei w\xE4hlen", kFileFilter));
    body()->addLayout(form);
    body()->addWidget(createModes());
    body()->addWidget(createOptions());

    checkRadio(*m_modes, settings.mode);
    setCount(*m_lineFrom, settings.lineFrom);
    setCount(*m_lineTo, settings.lineTo);
    // Box i shows bit i: options 5 (binary 101) checks the first and third boxes and clears the
    // others.
    for (std::size_t bit = 0; bit < m_options.size(); ++bit) {
        m_options[bit]->setChecked((settings.options & (1u << bit)) != 0);
    }
    // Run once by hand because the connection below fires only on later toggles; without it the
    // range boxes would stay enabled for any loaded mode.
    enableRange();
    // idToggled fires for the button going off as well as the one going on; enableRange reads only
    // checkedId, so the second call just repeats the first.
    connect(m_modes, &QButtonGroup::idToggled, this, &ReadFileDialog::enableRange);
}

QWidget* ReadFileDialog::createModes() {
    m_modes = new QButtonGroup(this);
    QGroupBox* group =
        radioGroup(text(kModesGroup, "Lesen"), *m_modes, kModes, context().catalogue, 4);
    m_lineFrom = new QSpinBox;
    m_lineTo = new QSpinBox;
    auto* range = new QFormLayout;
    range->addRow(text(kLineFromLabel, "von Zeile:"), m_lineFrom);
    range->addRow(text(kLineToLabel, "bis Zeile:"), m_lineTo);
    // The range sits beside the mode it belongs to.
    static_cast<QGridLayout*>(group->layout())->addLayout(range, 0, 1, 4, 1, Qt::AlignBottom);
    return group;
}

QWidget* ReadFileDialog::createOptions() {
    auto* group = new QGroupBox(text(kOptionsGroup, "Zeilen bereinigen"));
    auto* grid = new QGridLayout(group);
    for (std::size_t bit = 0; bit < m_options.size(); ++bit) {
        const ChoiceEntry& entry = kOptions[bit];
        m_options[bit] = new QCheckBox(text(entry.stringId, entry.fallback));
        // Two rows by two columns: row is bit % 2 and column is bit / 2, so bits 0 and 1 fill the
        // first column and bits 2 and 3 the second.
        grid->addWidget(m_options[bit], static_cast<int>(bit % 2), static_cast<int>(bit / 2));
    }
    return group;
}

void ReadFileDialog::enableRange() {
    const bool range = m_modes->checkedId() == kLineRange;
    m_lineFrom->setEnabled(range);
    m_lineTo->setEnabled(range);
}

bool ReadFileDialog::validate() {
    // Only the file name is checked; the line numbers are stored as given, also when the mode is
    // not the range.
    if (isBlankText(fromQString(m_file->text()))) {
        return refuse("NeedFileName", m_file);
    }
    return true;
}

void ReadFileDialog::apply() {
    // Starting from the stored settings keeps every field this dialog does not show.
    ReadFileSettings settings = m_readFile.settings();
    settings.file = fromQString(m_file->text());
    settings.mode = checkedValue(*m_modes, settings.mode);
    settings.lineFrom = m_lineFrom->value();
    settings.lineTo = m_lineTo->value();
    for (std::size_t bit = 0; bit < m_options.size(); ++bit) {
        // Each pass sets or clears one bit and leaves the rest alone, so bits above the four boxes
        // keep their stored values: options 18 (binary 10010) with every box cleared becomes 16.
        const unsigned mask = 1u << bit;
        settings.options =
            m_options[bit]->isChecked() ? settings.options | mask : settings.options & ~mask;
    }
    m_readFile.setSettings(std::move(settings));
}

bool openReadFileDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<ReadFileDialog, ACTION_READ_FILE>(parent, object, context);
}

} // namespace ravelin
