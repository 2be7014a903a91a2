/*
 * Builds the age filter group box from an AgeFilter and reads it back with value(): two check
 * boxes that exclude each other, an amount spin box and a unit combo box. The constructor fills
 * the units from kAgeUnits and connects each check box so that checking it unchecks the other.
 * updateEnabled() enables the amount and the unit only while either box is checked.
 */
#include "dialogs/age_filter_box.h"

#include "core/catalogue.h"
#include "core/time_units.h"
#include "dialogs/dialog_fields.h"
#include "dialogs/dialog_widgets.h"
#include "objects/files/file_set.h"
#include "widgets/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

namespace ravelin {

namespace {

// Quarters are left out, as the file-set dialogs always did; a file that holds them keeps them.
constexpr ChoiceEntry kAgeUnits[] = {
    {3120, "Sekunden", kTuSeconds}, {3121, "Minuten", kTuMinutes}, {3122, "Stunden", kTuHours},
    {3123, "Tage", kTuDays},        {3124, "Wochen", kTuWeeks},    {3125, "Monate", kTuMonths},
    {3127, "Jahre", kTuYears},
};

// A unit missing from kAgeUnits but having a keyword is appended with its catalogue text, or with
// the bare keyword when it has no display key, so the stored unit can still be shown and selected.
void fillAgeUnits(QComboBox& box, const Catalogue& catalogue, int unit) {
    fillChoices(box, catalogue, kAgeUnits);
    if (box.findData(unit) < 0 && !timeUnitKeyword(unit).empty()) {
        const std::string_view displayKey = timeUnitDisplayKey(unit);
        box.addItem(displayKey.empty() ? toQString(timeUnitKeyword(unit))
                                       : toQString(catalogue.text("INFO", displayKey)),
                    unit);
    }
    selectChoice(box, unit, false);
}

} // namespace

AgeFilterBox::AgeFilterBox(const DialogContext& context, const AgeFilter& filter, QWidget* parent)
    : QGroupBox(resourceText(context.catalogue, 21024, "Alter der Dateien"), parent) {
    const Catalogue& catalogue = context.catalogue;
    m_younger =
        new QCheckBox(resourceText(catalogue, 21012, "Nur Dateien, die j\xFCnger sind als"));
    m_older = new QCheckBox(resourceText(catalogue, 21013, "Nur Dateien, die \xE4lter sind als"));
    m_amount = new QSpinBox;
    setCount(*m_amount, filter.deltaTime);
    m_unit = new QComboBox;
    fillAgeUnits(*m_unit, catalogue, filter.deltaUnit);
    m_younger->setChecked(filter.youngerThanDelta);
    m_older->setChecked(filter.olderThanDelta);

    auto* amountLabel = new QLabel(resourceText(catalogue, 21025, "Zeitspanne:"));
    amountLabel->setBuddy(m_amount);
    auto* grid = new ::QGridLayout(this); // qualified: a ravelin::QGridLayout is declared elsewhere
    grid->addWidget(m_younger, 0, 0, 1, 3);
    grid->addWidget(m_older, 1, 0, 1, 3);
    grid->addWidget(amountLabel, 2, 0);
    grid->addWidget(fieldRow({m_amount, m_unit}), 2, 1);
    grid->setColumnStretch(1, 1);

    // Checking one clears the other; unchecking leaves the other alone.
    connect(m_younger, &QCheckBox::toggled, this, [this](bool on) {
        // Unchecking the other box fires that box's own toggled handler with false, which only
        // calls updateEnabled.
        if (on) {
            m_older->setChecked(false);
        }
        updateEnabled();
    });
    connect(m_older, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            m_younger->setChecked(false);
        }
        updateEnabled();
    });
    // Needed once because setChecked ran before the connections were made, so no handler has set
    // the enabled state yet.
    updateEnabled();
}

AgeFilter AgeFilterBox::value(const AgeFilter& filter) const {
    // Starting from a copy lets fields the box does not show pass through unchanged.
    AgeFilter result = filter;
    result.youngerThanDelta = m_younger->isChecked();
    result.olderThanDelta = m_older->isChecked();
    result.deltaTime = m_amount->value();
    result.deltaUnit = choiceValue(*m_unit, filter.deltaUnit);
    return result;
}

void AgeFilterBox::updateEnabled() {
    const bool on = m_younger->isChecked() || m_older->isChecked();
    m_amount->setEnabled(on);
    m_unit->setEnabled(on);
}

} // namespace ravelin
