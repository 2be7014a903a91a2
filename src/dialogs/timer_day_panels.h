#pragma once

// The day rules of the timer's dialog: one panel per day mode, shown in one place. Each panel
// edits the first slots of its list; the slots beyond them keep what they hold.

#include "objects/events/timer_settings.h"

#include <QWidget>
#include <array>
#include <string_view>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QSpinBox;
class QStackedWidget;

namespace ravelin {

class Catalogue;

// A day and month of the year, or none: a check box switches the date on.
class DayMonthPicker : public QWidget {
    Q_OBJECT

public:
    DayMonthPicker(const QString& format, QWidget* parent = nullptr);
    // month and day 0 (either of them) stand for no date.
    void setDate(const YearlyDate& date);
    YearlyDate date() const;
    QCheckBox* switchBox() const { return m_switch; }
    QDateEdit* dateEdit() const { return m_edit; }

private:
    void showState();

    QCheckBox* m_switch;
    QDateEdit* m_edit;
    QString m_format;
};

struct TimerDayFault {
    std::string_view key; // "MESSAGES" key; empty when the settings pass
    QWidget* focus = nullptr;
};

class TimerDayPanels {
public:
    static constexpr std::size_t kMonthlyDayBoxes = 4;
    static constexpr std::size_t kWeekdayRows = 2;
    static constexpr std::size_t kYearlyPickers = 4;

    // Builds the panels into a stack owned by the caller's layout.
    TimerDayPanels(const Catalogue& catalogue, const QString& dayMonthFormat);

    QStackedWidget* stack() const { return m_stack; }
    // Shows the panel of a day mode (none for daily and unknown modes).
    void showMode(int dayMode);

    void load(const TimerSettings& settings);
    // Writes the panels' values into settings; the other fields and slots stay.
    void store(TimerSettings& settings) const;
    // The first day rule that the values of dayMode break, with the control to focus.
    TimerDayFault check(int dayMode) const;

    QSpinBox* daysField() const { return m_days; }
    QCheckBox* weekdayBox(std::size_t index) const { return m_weekdays[index]; }
    QComboBox* monthlyDayBox(std::size_t index) const { return m_monthlyDays[index]; }
    QComboBox* indexBox(std::size_t row) const { return m_indexes[row]; }
    QComboBox* weekdayChoiceBox(std::size_t row) const { return m_weekdayChoices[row]; }
    DayMonthPicker* yearlyPicker(std::size_t index) const { return m_yearly[index]; }

private:
    QWidget* buildEveryNDays(const Catalogue& catalogue);
    QWidget* buildWeekly(const Catalogue& catalogue);
    QWidget* buildMonthlyDays(const Catalogue& catalogue);
    QWidget* buildMonthlyWeekdays(const Catalogue& catalogue);
    QWidget* buildYearly(const QString& dayMonthFormat);

    QStackedWidget* m_stack;
    QSpinBox* m_days = nullptr;
    std::array<QCheckBox*, 7> m_weekdays{};
    std::array<QComboBox*, kMonthlyDayBoxes> m_monthlyDays{};
    std::array<QComboBox*, kWeekdayRows> m_indexes{};
    std::array<QComboBox*, kWeekdayRows> m_weekdayChoices{};
    std::array<DayMonthPicker*, kYearlyPickers> m_yearly{};
};

} // namespace ravelin
