/*
 * Builds the day-rule editors of the timer dialog as pages of one QStackedWidget: a blank page,
 * then one panel each for every-N-days, weekly, monthly days, monthly weekdays and yearly dates.
 * showMode picks the page for a day mode, and load and store move values between the widgets and a
 * TimerSettings. check runs store into a scratch settings object to find the first broken rule of
 * the chosen mode. DayMonthPicker pairs a check box with a QDateEdit so a yearly slot holds either
 * a day and month or nothing, with the minimum date marking the empty state.
 */
#include "dialogs/timer_day_panels.h"

#include "dialogs/dialog_widgets.h"
#include "widgets/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStackedWidget>
#include <string>
#include <vector>

namespace ravelin {

namespace {

constexpr int kEveryLabel = 20310;
constexpr int kDaysSuffix = 20311;
constexpr int kOnLabel = 20312;
constexpr int kFirstWeekdayShort = 20300; // "Mo" ... "So": 20300 to 20306
constexpr int kFirstWeekdayName = 3100;   // "Montag" ... "Sonntag"
constexpr int kBlankDay = 3165;
constexpr int kUltimo = 3197;
constexpr int kFirstDayOfMonth = 3166; // "1." ... "31."
constexpr int kBlankWeekday = 3107;

// Fallback texts are indexed from Monday at 0, matching the catalogue ids that count up from
// kFirstWeekdayShort and kFirstWeekdayName.
constexpr std::string_view kWeekdayShort[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
constexpr std::string_view kWeekdayNames[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                              "Freitag", "Samstag",  "Sonntag"};

// The values are 1 to 4 plus kLastWeekdayIndex. No entry has value 0, which check treats as an
// unset row.
constexpr ChoiceEntry kIndexEntries[] = {{3110, "ersten", 1},
                                         {3111, "zweiten", 2},
                                         {3112, "dritten", 3},
                                         {3113, "vierten", 4},
                                         {3115, "letzten", kLastWeekdayIndex}};

// Panel pages in the stack.
constexpr int kNoPanel = 0;

// The day boxes' entries; the German fallbacks are built once and kept for the views.
const std::vector<ChoiceEntry>& dayEntries() {
    static const std::vector<std::string> numbers = [] {
        std::vector<std::string> texts;
        for (int day = 1; day <= 31; ++day) {
            texts.push_back(std::to_string(day) + ".");
        }
        return texts;
    }();
    static const std::vector<ChoiceEntry> entries = [] {
        // The entry order is blank (value 0), Ultimo (kUltimoDay), then days 1 to 31, each with
        // catalogue id kFirstDayOfMonth + day - 1, so day 5 gets id 3170.
        std::vector<ChoiceEntry> list{{kBlankDay, " ", 0}, {kUltimo, "Ultimo", kUltimoDay}};
        for (int day = 1; day <= 31; ++day) {
            list.push_back({kFirstDayOfMonth + day - 1, numbers[day - 1], day});
        }
        return list;
    }();
    return entries;
}

std::vector<ChoiceEntry> weekdayEntries() {
    std::vector<ChoiceEntry> list{{kBlankWeekday, " ", 0}};
    for (int i = 0; i < 7; ++i) {
        // Each weekday's value is its bit, 1 << i: Monday 1, Wednesday 4, Sunday 64. This is the
        // same bit layout that load and store use for the weekly check boxes; the blank entry is
        // 0.
        list.push_back({kFirstWeekdayName + i, kWeekdayNames[i], 1 << i});
    }
    return list;
}

int pageOfMode(int dayMode) {
    // Returns dayMode - 1 for modes kDayEveryNDays through kDayYearly and the blank page
    // otherwise. This matches the constructor's page order only if those modes are consecutive
    // values starting at 2.
    return dayMode >= kDayEveryNDays && dayMode <= kDayYearly ? dayMode - 1 : kNoPanel;
}

QHBoxLayout* rowLayout(QWidget* panel) {
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

} // namespace

DayMonthPicker::DayMonthPicker(const QString& format, QWidget* parent)
    : QWidget(parent), m_switch(new QCheckBox), m_edit(new QDateEdit), m_format(format) {
    // Year 2000 is a leap year, so 29 February can be chosen; the day before stands for none.
    m_edit->setDateRange(QDate(1999, 12, 31), QDate(2000, 12, 31));
    m_edit->setSpecialValueText(QStringLiteral(" "));
    auto* row = rowLayout(this);
    row->addWidget(m_switch);
    row->addWidget(m_edit, 1);
    connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
        // Switching on while the edit still holds the empty date moves it to 1 January, so the
        // user sees a real date instead of the blank text.
        if (on && m_edit->date() == m_edit->minimumDate()) {
            m_edit->setDate(QDate(2000, 1, 1));
        }
        showState();
    });
    showState();
}

void DayMonthPicker::setDate(const YearlyDate& date) {
    // The year is fixed at 2000 so that 29 February validates. A month or day of 0, or a pair such
    // as 4/31 that QDate rejects, loads as an empty, switched-off picker.
    const QDate value(2000, date.month, date.day);
    const bool set = date.month > 0 && date.day > 0 && value.isValid();
    m_edit->setDate(set ? value : m_edit->minimumDate());
    m_switch->setChecked(set);
    // setChecked emits toggled only when the state changes, so showState is called again to update
    // the edit when it does not.
    showState();
}

YearlyDate DayMonthPicker::date() const {
    const QDate value = m_edit->date();
    // Switched off or still at the empty date both read back as a default YearlyDate; the edit's
    // year 2000 is dropped.
    if (!m_switch->isChecked() || value == m_edit->minimumDate()) {
        return {};
    }
    return {value.month(), value.day()};
}

void DayMonthPicker::showState() {
    const bool on = m_switch->isChecked();
    m_edit->setEnabled(on);
    // A cleared picker shows a blank: the minimum date is displayed as the special text.
    m_edit->setDisplayFormat(on ? m_format : QStringLiteral("MM.dd"));
    // Resetting to the minimum when switched off discards the chosen date, so switching on again
    // starts from 1 January.
    if (!on) {
        m_edit->setDate(m_edit->minimumDate());
    }
}

TimerDayPanels::TimerDayPanels(const Catalogue& catalogue, const QString& dayMonthFormat)
    : m_stack(new QStackedWidget) {
    // Page 0 is blank for daily and unknown modes; pageOfMode relies on the order of the pages
    // that follow.
    m_stack->addWidget(new QWidget);
    m_stack->addWidget(buildEveryNDays(catalogue));
    m_stack->addWidget(buildWeekly(catalogue));
    m_stack->addWidget(buildMonthlyDays(catalogue));
    m_stack->addWidget(buildMonthlyWeekdays(catalogue));
    m_stack->addWidget(buildYearly(dayMonthFormat));
}

QWidget* TimerDayPanels::buildEveryNDays(const Catalogue& catalogue) {
    auto* panel = new QWidget;
    auto* row = rowLayout(panel);
    m_days = new QSpinBox;
    // 0 can be entered here; check rejects it for the every-N-days mode.
    m_days->setRange(0, 9999);
    row->addWidget(new QLabel(resourceText(catalogue, kEveryLabel, "alle")));
    row->addWidget(m_days);
    row->addWidget(new QLabel(
        resourceText(catalogue, kDaysSuffix, "Tage   (immer beginnend am ersten eines Monats)")));
    row->addStretch(1);
    return panel;
}

QWidget* TimerDayPanels::buildWeekly(const Catalogue& catalogue) {
    auto* panel = new QWidget;
    auto* row = rowLayout(panel);
    for (std::size_t i = 0; i < m_weekdays.size(); ++i) {
        m_weekdays[i] = new QCheckBox(
            resourceText(catalogue, kFirstWeekdayShort + static_cast<int>(i), kWeekdayShort[i]));
        row->addWidget(m_weekdays[i]);
    }
    row->addStretch(1);
    return panel;
}

QWidget* TimerDayPanels::buildMonthlyDays(const Catalogue& catalogue) {
    auto* panel = new QWidget;
    auto* row = rowLayout(panel);
    row->addWidget(new QLabel(resourceText(catalogue, kOnLabel, "am")));
    for (QComboBox*& box : m_monthlyDays) {
        box = new QComboBox;
        fillChoices(*box, catalogue, dayEntries());
        row->addWidget(box);
    }
    row->addStretch(1);
    return panel;
}

QWidget* TimerDayPanels::buildMonthlyWeekdays(const Catalogue& catalogue) {
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto weekdays = weekdayEntries();
    // Each row pairs an index box with a weekday box in columns 1 and 2; column 3 takes the spare
    // width.
    for (std::size_t i = 0; i < kWeekdayRows; ++i) {
        m_indexes[i] = new QComboBox;
        fillChoices(*m_indexes[i], catalogue, kIndexEntries);
        m_weekdayChoices[i] = new QComboBox;
        fillChoices(*m_weekdayChoices[i], catalogue, weekdays);
        const int row = static_cast<int>(i);
        grid->addWidget(new QLabel(resourceText(catalogue, kOnLabel, "am")), row, 0);
        grid->addWidget(m_indexes[i], row, 1);
        grid->addWidget(m_weekdayChoices[i], row, 2);
    }
    grid->setColumnStretch(3, 1);
    return panel;
}

QWidget* TimerDayPanels::buildYearly(const QString& dayMonthFormat) {
    auto* panel = new QWidget;
    auto* row = rowLayout(panel);
    for (DayMonthPicker*& picker : m_yearly) {
        picker = new DayMonthPicker(dayMonthFormat);
        row->addWidget(picker);
    }
    row->addStretch(1);
    return panel;
}

void TimerDayPanels::showMode(int dayMode) {
    m_stack->setCurrentIndex(pageOfMode(dayMode));
}

void TimerDayPanels::load(const TimerSettings& settings) {
    m_days->setValue(settings.days);
    for (std::size_t i = 0; i < m_weekdays.size(); ++i) {
        // Bit i of weekdays drives check box i, with Monday as bit 0.
        m_weekdays[i]->setChecked((settings.weekdays & (1 << i)) != 0);
    }
    for (std::size_t i = 0; i < kMonthlyDayBoxes; ++i) {
        selectChoice(*m_monthlyDays[i], settings.monthlyDays[i]);
    }
    for (std::size_t i = 0; i < kWeekdayRows; ++i) {
        selectChoice(*m_indexes[i], settings.monthlyWeekdays[i].index, false);
        selectChoice(*m_weekdayChoices[i], settings.monthlyWeekdays[i].weekdays, false);
    }
    for (std::size_t i = 0; i < kYearlyPickers; ++i) {
        m_yearly[i]->setDate(settings.yearlyDates[i]);
    }
}

void TimerDayPanels::store(TimerSettings& settings) const {
    settings.days = m_days->value();
    settings.weekdays = 0;
    for (std::size_t i = 0; i < m_weekdays.size(); ++i) {
        // The mask is rebuilt from zero, so Monday and Friday checked give 1 | 16 = 17, and
        // cleared boxes leave no stale bits.
        settings.weekdays |= m_weekdays[i]->isChecked() ? 1 << i : 0;
    }
    for (std::size_t i = 0; i < kMonthlyDayBoxes; ++i) {
        settings.monthlyDays[i] = choiceValue(*m_monthlyDays[i]);
    }
    for (std::size_t i = 0; i < kWeekdayRows; ++i) {
        settings.monthlyWeekdays[i] = {choiceValue(*m_weekdayChoices[i]),
                                       choiceValue(*m_indexes[i])};
    }
    for (std::size_t i = 0; i < kYearlyPickers; ++i) {
        settings.yearlyDates[i] = m_yearly[i]->date();
    }
}

TimerDayFault TimerDayPanels::check(int dayMode) const {
    // A default TimerSettings is enough, since each rule below reads only fields that store fills.
    TimerSettings values;
    store(values);
    const auto any = [](std::size_t count, auto used) {
        for (std::size_t i = 0; i < count; ++i) {
            if (used(i)) {
                return true;
            }
        }
        return false;
    };
    switch (dayMode) {
    case kDayEveryNDays:
        // Each case returns an empty fault when its rule passes, or a message key together with
        // the first control of that panel to focus.
        return values.days > 0 ? TimerDayFault{} : TimerDayFault{"NeedMultipleDays", m_days};
    case kDayWeekly:
        return values.weekdays != 0 ? TimerDayFault{}
                                    : TimerDayFault{"SelectOneWeekday", m_weekdays[0]};
    case kDayMonthlyDays:
        return any(kMonthlyDayBoxes, [&](std::size_t i) { return values.monthlyDays[i] > 0; })
                   ? TimerDayFault{}
                   : TimerDayFault{"NeedMonthlyDay", m_monthlyDays[0]};
    case kDayMonthlyWeekdays:
        return any(kWeekdayRows,
                   [&](std::size_t i) {
                       // A monthly-weekday row counts only when both its weekday and its index are
                       // non-zero.
                       return values.monthlyWeekdays[i].weekdays != 0 &&
                              values.monthlyWeekdays[i].index != 0;
                   })
                   ? TimerDayFault{}
                   : TimerDayFault{"NeedMonthlyDay", m_indexes[0]};
    case kDayYearly:
        return any(kYearlyPickers,
                   [&](std::size_t i) {
                       // A yearly slot counts only with both month and day set, which
                       // DayMonthPicker::date yields only while switched on.
                       return values.yearlyDates[i].month > 0 && values.yearlyDates[i].day > 0;
                   })
                   ? TimerDayFault{}
                   : TimerDayFault{"NeedYearlyDay", m_yearly[0]->switchBox()};
    default:
        // Daily and unknown modes have no day rule to break.
        return {};
    }
}

} // namespace ravelin
