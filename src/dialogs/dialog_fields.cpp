/*
 * Builds and reads the small field types the action dialogs share. Each one is written so that a
 * value a file holds but the widgets cannot offer survives OK unchanged. Multi-line texts record
 * on the widget, as a dynamic property, what the control showed after filling; reading back
 * compares against that record to choose between the edited text and the caller's original.
 */
#include "dialogs/dialog_fields.h"

#include "core/catalogue.h"
#include "core/time_units.h"
#include "dialogs/dialog_widgets.h"
#include "widgets/qt_text.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVariant>
#include <algorithm>
#include <limits>

namespace ravelin {

namespace {

// The text a multi-line field showed when it was filled.
constexpr const char* kShownText = "shownText";

constexpr ChoiceEntry kUnits[] = {
    {3120, "Sekunden", kTuSeconds},
    {3121, "Minuten", kTuMinutes},
    {3122, "Stunden", kTuHours},
    {3123, "Tage", kTuDays},
};

} // namespace

QWidget* fieldRow(std::initializer_list<QWidget*> widgets) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) {
        layout->addWidget(widget);
    }
    layout->addStretch();
    return row;
}

QGroupBox* radioGroup(const QString& title, QButtonGroup& group,
                      std::span<const ChoiceEntry> entries, const Catalogue& catalogue, int rows) {
    auto* box = new QGroupBox(title);
    auto* grid = new QGridLayout(box);
    int index = 0;
    for (const ChoiceEntry& entry : entries) {
        auto* radio = new QRadioButton(resourceText(catalogue, entry.stringId, entry.fallback));
        group.addButton(radio, entry.value);
        // Buttons fill column by column: with rows 2 and five entries they land at (0,0), (1,0),
        // (0,1), (1,1), (0,2). rows must be above zero.
        grid->addWidget(radio, index % rows, index / rows);
        ++index;
    }
    return box;
}

void checkRadio(QButtonGroup& group, int value) {
    if (QAbstractButton* button = group.button(value)) {
        button->setChecked(true);
    }
}

int checkedValue(const QButtonGroup& group, int stored) {
    // checkedId() is -1 when no button is checked.
    return group.checkedId() == -1 ? stored : group.checkedId();
}

void setCount(QSpinBox& field, int value) {
    // The lower bound is min(0, value). A stored -5 gives the range -5 to the int maximum, so
    // setValue does not clamp it; 7 gives 0 to the maximum.
    field.setRange(std::min(0, value), std::numeric_limits<int>::max());
    field.setValue(value);
}

void fillUnits(QComboBox& box, const Catalogue& catalogue, int unit) {
    fillChoices(box, catalogue, kUnits);
    // Only units beyond days that timeUnitKeyword knows get an entry. Its text is the display
    // key's INFO text from the catalogue, or the raw keyword when there is no display key.
    if (unit > kTuDays && !timeUnitKeyword(unit).empty()) {
        const std::string_view displayKey = timeUnitDisplayKey(unit);
        box.addItem(displayKey.empty() ? toQString(timeUnitKeyword(unit))
                                       : toQString(catalogue.text("INFO", displayKey)),
                    unit);
    }
    selectChoice(box, unit, false);
}

void setMultiLineText(QPlainTextEdit& field, const std::string& text) {
    field.setPlainText(toQString(text));
    // Records the text as the control gives it back, not text itself, since the control may change
    // line breaks; comparing against text would report an untouched field as edited.
    field.setProperty(kShownText, field.toPlainText());
}

std::string multiLineText(const QPlainTextEdit& field, const std::string& original) {
    const QString shown = field.toPlainText();
    return shown == field.property(kShownText).toString() ? original : fromQString(shown);
}

} // namespace ravelin
