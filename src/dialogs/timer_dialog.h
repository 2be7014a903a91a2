#pragma once

// The timer's dialog: three mode boxes (date frame, day rule, time of day), each showing the
// panel of its mode in one place. OK checks the day rule first and keeps the dialog open on a
// fault.

#include "dialogs/object_dialog.h"
#include "dialogs/timer_day_panels.h"
#include "objects/events/event_timer.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;

namespace ravelin {

class TimerDialog : public ObjectDialog {
    Q_OBJECT

public:
    TimerDialog(QWidget* parent, EVENT_TIMER& timer, const DialogContext& context);
    ~TimerDialog() override;

    QComboBox* frameBox() const { return m_frameMode; }
    QComboBox* dayBox() const { return m_dayMode; }
    QComboBox* timeBox() const { return m_timeMode; }
    QStackedWidget* framePanels() const { return m_framePanels; }
    QStackedWidget* timePanels() const { return m_timePanels; }
    const TimerDayPanels& dayPanels() const { return *m_days; }
    QDateEdit* dateFromField() const { return m_dateFrom; }
    QDateEdit* dateToField() const { return m_dateTo; }
    QTimeEdit* timeFixField() const { return m_timeFix; }
    QTimeEdit* timeFromField() const { return m_timeFrom; }
    QTimeEdit* timeToField() const { return m_timeTo; }
    QSpinBox* repeatCountField() const { return m_repeatCount; }
    QComboBox* unitBox() const { return m_unit; }

    // The settings the controls stand for (the timer's own where no control shows them).
    TimerSettings settingsFromControls() const;

protected:
    bool validate() override;
    void apply() override;

private:
    QWidget* buildFramePanel();
    QWidget* buildFixedTimePanel();
    QWidget* buildRepeatedTimePanel();
    // A time picker with the label beside it that says "am" or "pm" for its hour.
    QWidget* timeWithPostfix(QTimeEdit*& picker);
    void load(const TimerSettings& settings);
    void showPanels();

    EVENT_TIMER& m_timer;
    QComboBox* m_frameMode = nullptr;
    QComboBox* m_dayMode = nullptr;
    QComboBox* m_timeMode = nullptr;
    QStackedWidget* m_framePanels = nullptr;
    QStackedWidget* m_timePanels = nullptr;
    std::unique_ptr<TimerDayPanels> m_days;
    QDateEdit* m_dateFrom = nullptr;
    QDateEdit* m_dateTo = nullptr;
    QTimeEdit* m_timeFix = nullptr;
    QTimeEdit* m_timeFrom = nullptr;
    QTimeEdit* m_timeTo = nullptr;
    QSpinBox* m_repeatCount = nullptr;
    QComboBox* m_unit = nullptr;
};

bool openTimerDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
