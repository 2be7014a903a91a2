/*
 * Edits a condition flow object: a mode, two prompt texts, and a stack of panels that shows only
 * what the mode needs (comparison rows, a file path, a directory path or an empty page). The
 * stored comparison list is split into groups. The first group fills the kRows comparison rows,
 * while lines beyond those rows and all later groups are kept as text. comparisonList() rebuilds
 * the list from the rows plus those kept parts, so apply() writes back unchanged what the dialog
 * could not show.
 */
#include "dialogs/condition_dialog.h"

#include "core/comparison_operators.h"
#include "core/condition_list.h"
#include "dialogs/dialog_widgets.h"
#include "widgets/qt_text.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ravelin {

namespace {

using namespace condition_mode;

constexpr int kPromptTrueLabel = 20200;
constexpr int kPromptFalseLabel = 20201;
constexpr int kVariableColumn = 20202;
constexpr int kCompareColumn = 20203;
constexpr int kValueColumn = 20204;
constexpr int kAndLabel = 20205;
constexpr int kFileLabel = 20206;
constexpr int kDirectoryLabel = 20207;
constexpr int kModeLabel = 20208;
constexpr int kFileChooserTitle = 3009;
constexpr int kDirectoryChooserTitle = 3006;

// Longest value text a row accepts and writes back.
constexpr std::size_t kMaxDialogValue = 99;
// comparisonList cuts the whole stored list to this many characters.
constexpr std::size_t kMaxList = 1999;

// Pages of the panel stack.
constexpr int kNoPanel = 0;
// These indexes must match the order in which the constructor adds pages to m_panels: empty page,
// comparisons, file, directory.
constexpr int kComparisonPanel = 1;
constexpr int kFilePanel = 2;
constexpr int kDirectoryPanel = 3;

// Order of the mode choices in the box; their texts and ids come from conditionModes().
constexpr int kModeOrder[] = {kSuccess,    kError,     kTimeout, kOutOfData,
                              kVarCompare, kFileExist, kDirExist};

constexpr int kOperatorOrder[] = {compare_op::kEqual,    compare_op::kEqualVariable,
                                  compare_op::kNotEqual, compare_op::kNotEqualVariable,
                                  compare_op::kGreater,  compare_op::kGreaterOrEqual,
                                  compare_op::kLess,     compare_op::kLessOrEqual,
                                  compare_op::kLeads,    compare_op::kContains,
                                  compare_op::kEmpty,    compare_op::kNotEmpty,
                                  compare_op::kRegExp,   compare_op::kNone};
constexpr int kNoComparisonString = 3360;

// Follows kModeOrder rather than the table's order; a mode missing from conditionModes() is left
// out, and one listed twice there would appear twice.
std::vector<ChoiceEntry> modeEntries() {
    std::vector<ChoiceEntry> entries;
    for (int mode : kModeOrder) {
        for (const ConditionModeInfo& info : conditionModes()) {
            if (info.mode == mode) {
                entries.push_back({info.stringId, info.dialogText, mode});
            }
        }
    }
    return entries;
}

// Unlike the modes, every code in kOperatorOrder gets an entry: a code that findComparisonOperator
// does not know shows the no-comparison text.
std::vector<ChoiceEntry> operatorEntries() {
    std::vector<ChoiceEntry> entries;
    for (int code : kOperatorOrder) {
        const ComparisonOperator* op = findComparisonOperator(code);
        entries.push_back(op != nullptr
                              ? ChoiceEntry{op->stringId, op->dialogText, code}
                              : ChoiceEntry{kNoComparisonString, "<kein Vergleich>", code});
    }
    return entries;
}

// Any mode without extra input, such as kSuccess or kTimeout, shows the empty page.
int panelOfMode(int mode) {
    switch (mode) {
    case kVarCompare:
        return kComparisonPanel;
    case kFileExist:
        return kFilePanel;
    case kDirExist:
        return kDirectoryPanel;
    default:
        return kNoPanel;
    }
}

// Joins lines from index from on with newlines; the result is empty when from is at or past the
// end. Example: {"a","b","c"} from 1 gives "b\nc".
std::string joined(const std::vector<std::string_view>& lines, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < lines.size(); ++i) {
        text.append(text.empty() ? "" : "\n").append(lines[i]);
    }
    return text;
}

} // namespace

ConditionDialog::ConditionDialog(QWidget* parent, FLOWCTL_CONDITION& condition,
                                 const DialogContext& context)
    : ObjectDialog(parent, condition, context,
                   kCommonName | kCommonActive | kCommonVisibleVariables | kCommonGlobalVariables |
                       kCommonParVariables),
      m_condition(condition) {
    const ConditionSettings& settings = condition.settings();
    auto* form = new QFormLayout;
    m_mode = new QComboBox;
    const auto modes = modeEntries();
    fillChoices(*m_mode, context.catalogue, modes);
    selectChoice(*m_mode, settings.mode);
    form->addRow(text(kModeLabel, "Bedingung:"), m_mode);
    m_promptTrue = new QLineEdit(toQString(settings.promptTrue));
    m_promptFalse = new QLineEdit(toQString(settings.promptFalse));
    form->addRow(text(kPromptTrueLabel, "Text f\xfcr wahr:"), m_promptTrue);
    form->addRow(text(kPromptFalseLabel, "Text f\xfcr falsch:"), m_promptFalse);
    body()->addLayout(form);

    m_panels = new QStackedWidget;
    // Page 0: the empty page for modes that need no input.
    m_panels->addWidget(new QWidget);
    m_panels->addWidget(buildComparisonPanel());
    m_file = new QLineEdit(toQString(settings.file));
    m_panels->addWidget(buildPathPanel(kFileLabel, "Dateiname:",
                                       pathRow(m_file, context, "WatchFile", ChooserKind::OpenFile,
                                               kFileChooserTitle, "Datei w\xe4hlen")));
    m_directory = new QLineEdit(toQString(settings.directory));
    m_panels->addWidget(buildPathPanel(kDirectoryLabel, "Verzeichnis:",
                                       pathRow(m_directory, context, {}, ChooserKind::Folder,
                                               kDirectoryChooserTitle, "Verzeichnis w\xe4hlen")));
    body()->addWidget(m_panels);
    body()->addStretch(1);
    loadComparisons(settings.comparisons);
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this] { showPanelOfMode(); });
    // Needed once because the mode was selected before the connection was made.
    showPanelOfMode();
}

QWidget* ConditionDialog::buildComparisonPanel() {
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(text(kVariableColumn, "Variable")), 0, 1);
    grid->addWidget(new QLabel(text(kCompareColumn, "Vergleich")), 0, 2);
    grid->addWidget(new QLabel(text(kValueColumn, "Wert")), 0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    const auto operators = operatorEntries();
    for (int i = 0; i < kRows; ++i) {
        Row& row = m_rows[static_cast<std::size_t>(i)];
        row.variable = new QComboBox;
        row.variable->setEditable(true);
        row.variable->setInsertPolicy(QComboBox::NoInsert);
        // Copies the visible-variables box's entries from index 1 on, skipping its first entry;
        // the condition is checked on each pass, so no copying happens when there is no such box.
        for (int v = 1; visibleVariablesBox() && v < visibleVariablesBox()->count(); ++v) {
            row.variable->addItem(visibleVariablesBox()->itemText(v));
        }
        row.variable->lineEdit()->setMaxLength(static_cast<int>(kMaxConditionVariable));
        // No entry is selected, so a row starts with empty text until loadComparisons fills it.
        row.variable->setCurrentIndex(-1);
        row.op = new QComboBox;
        fillChoices(*row.op, context().catalogue, operators);
        selectChoice(*row.op, compare_op::kNone);
        row.value = new QLineEdit;
        row.value->setMaxLength(static_cast<int>(kMaxDialogValue));
        // The first row has no leading "und" label in column 0.
        if (i > 0) {
            grid->addWidget(new QLabel(text(kAndLabel, "und")), i + 1, 0);
        }
        grid->addWidget(row.variable, i + 1, 1);
        grid->addWidget(row.op, i + 1, 2);
        grid->addWidget(row.value, i + 1, 3);
        // i is captured by value, so each handler updates only its own row.
        connect(row.op, &QComboBox::currentIndexChanged, this, [this, i] { updateValueField(i); });
    }
    return panel;
}

QWidget* ConditionDialog::buildPathPanel(int labelId, std::string_view labelFallback,
                                         QWidget* chooserRow) {
    auto* panel = new QWidget;
    auto* form = new QFormLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(text(labelId, labelFallback), chooserRow);
    return panel;
}

// Only the first group's lines, up to the row count, are parsed into rows. The rest of that group
// goes to m_extraLines, and everything after the first group separator goes to m_otherGroups
// untouched.
void ConditionDialog::loadComparisons(std::string_view list) {
    const auto groups = splitConditionList(list);
    const std::vector<std::string_view>& first = groups.front();
    for (std::size_t i = 0; i < first.size() && i < m_rows.size(); ++i) {
        const ConditionLine line = parseConditionLine(first[i]);
        const ComparisonOperator* op = findComparisonOperator(line.op);
        m_rows[i].variable->setEditText(toQString(line.variable));
        // An operator that findComparisonOperator does not find selects kNone.
        selectChoice(*m_rows[i].op, op != nullptr ? op->code : compare_op::kNone);
        m_rows[i].value->setText(toQString(line.value));
        // The type column has no widget; it is kept per row and written back by comparisonList.
        m_rowTypes[i] = std::string(line.type);
    }
    // If kRows were 3, a first group of five lines would keep lines four and five here, joined by
    // a newline.
    m_extraLines = joined(first, m_rows.size());
    const std::size_t separator = list.find(kConditionGroupSeparator);
    if (separator != std::string_view::npos) {
        // Everything after the first separator, further separators included, is kept as one text.
        m_otherGroups = std::string(list.substr(separator + 1));
    }
    // Runs for every row, including those the list left empty, so each value field matches its
    // operator.
    for (int i = 0; i < kRows; ++i) {
        updateValueField(i);
    }
}

void ConditionDialog::showPanelOfMode() {
    m_panels->setCurrentIndex(panelOfMode(choiceValue(*m_mode)));
}

void ConditionDialog::updateValueField(int index) {
    const Row& row = m_rows[static_cast<std::size_t>(index)];
    const int code = choiceValue(*row.op);
    // Enabled only for an operator other than kNone whose code lacks the kTakesNoValue bit.
    row.value->setEnabled(code != compare_op::kNone && (code & compare_op::kTakesNoValue) == 0);
}

std::string ConditionDialog::comparisonList() const {
    std::string group;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // A row whose selected code findComparisonOperator does not find is left out of the list
        // entirely.
        const ComparisonOperator* op = findComparisonOperator(choiceValue(*m_rows[i].op));
        if (op == nullptr) {
            continue;
        }
        // Each line is variable, tab, keyword, tab, value, plus a tab and the kept type when there
        // is one; variable and value are cut to their maximum lengths.
        group += fromQString(m_rows[i].variable->currentText()).substr(0, kMaxConditionVariable);
        group.append("\t").append(op->keyword).append("\t");
        group += fromQString(m_rows[i].value->text()).substr(0, kMaxDialogValue);
        if (!m_rowTypes[i].empty()) {
            group.append("\t").append(m_rowTypes[i]);
        }
        group += '\n';
    }
    group += m_extraLines;
    // Trailing newlines are stripped so that a group with no rows and no extra lines becomes
    // empty, and no empty group is written before the separator.
    while (!group.empty() && group.back() == '\n') {
        group.pop_back();
    }
    std::string list = group;
    if (!m_otherGroups.empty()) {
        // Example: an empty first group with kept groups "x" yields "x", so the kept groups become
        // the first group.
        list = group.empty() ? m_otherGroups : group + kConditionGroupSeparator + m_otherGroups;
    }
    // Stripped again because m_otherGroups may end in newlines or separators.
    while (!list.empty() && (list.back() == '\n' || list.back() == kConditionGroupSeparator)) {
        list.pop_back();
    }
    // The limit applies to the whole list, so the kept groups may be cut off at kMaxList
    // characters.
    return list.substr(0, kMaxList);
}

void ConditionDialog::apply() {
    ConditionSettings settings = m_condition.settings();
    settings.mode = choiceValue(*m_mode, kSuccess);
    settings.promptTrue = fromQString(m_promptTrue->text());
    settings.promptFalse = fromQString(m_promptFalse->text());
    // Both paths are saved whatever the mode, so switching the mode and back loses neither.
    settings.comparisons = comparisonList();
    settings.file = fromQString(m_file->text());
    settings.directory = fromQString(m_directory->text());
    m_condition.setSettings(std::move(settings));
}

bool openConditionDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    // object must be a FLOWCTL_CONDITION; the cast is unchecked.
    ConditionDialog dialog(parent, static_cast<FLOWCTL_CONDITION&>(object), context);
    return runObjectDialog(dialog);
}

} // namespace ravelin
