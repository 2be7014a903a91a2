// The timer's dialog: modes and panels, the day rules it refuses, and what OK stores.

#include "dialogs/timer_dialog.h"
#include "gui/dialog_fixture.h"
#include "objects/events/event_timer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <functional>

namespace ravelin::testing {
namespace {

// addObject returns the generic object, so the fixture casts it to the timer it just added.
class TimerDialogTest : public DialogTest {
protected:
    EVENT_TIMER& timer = static_cast<EVENT_TIMER&>(addObject(KindCode::Timer));
};

// Asserts that the value is listed, so a missing entry fails with the value printed instead of
// quietly leaving the box on -1; the assert returns only from this helper.
void choose(QComboBox* box, int value) {
    const int index = box->findData(value);
    ASSERT_GE(index, 0) << value;
    box->setCurrentIndex(index);
}

TEST_F(TimerDialogTest, OkStoresEveryModeAndTheFileFormKeepsIt) {
    TimerDialog dialog(nullptr, timer, context);
    choose(dialog.frameBox(), kFrameBetweenDates);
    // Between-dates uses the second frame panel.
    EXPECT_EQ(dialog.framePanels()->currentIndex(), 1);
    dialog.dateFromField()->setDate(QDate(2026, 3, 1));
    dialog.dateToField()->setDate(QDate(2026, 3, 31));
    choose(dialog.dayBox(), kDayWeekly);
    // The weekly panel is the page that holds the weekday check boxes.
    EXPECT_EQ(dialog.dayPanels().stack()->currentWidget(),
              dialog.dayPanels().weekdayBox(0)->parentWidget());
    // Weekday boxes are numbered from Monday as 0.
    dialog.dayPanels().weekdayBox(0)->setChecked(true); // Monday
    dialog.dayPanels().weekdayBox(4)->setChecked(true); // Friday
    choose(dialog.timeBox(), kTimeRepeated);
    EXPECT_EQ(dialog.timePanels()->currentIndex(), 2);
    dialog.repeatCountField()->setValue(15);
    choose(dialog.unitBox(), kTuMinutes);
    dialog.timeFromField()->setTime(QTime(8, 0));
    pressOk(dialog);

    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const auto copy = reloaded();
    const TimerSettings& back =
        static_cast<const EVENT_TIMER&>(*copy->objects().front()).settings();
    EXPECT_EQ(back.frameMode, kFrameBetweenDates);
    EXPECT_EQ(back.dateFrom, makeDateTime(2026, 3, 1));
    EXPECT_EQ(back.dateTo, makeDateTime(2026, 3, 31));
    EXPECT_EQ(back.dayMode, kDayWeekly);
    // Each weekday box is one bit: box 0 gives 1 and box 4 gives 16, so Monday and Friday store
    // 17.
    EXPECT_EQ(back.weekdays, 1 | 16);
    EXPECT_EQ(back.timeMode, kTimeRepeated);
    EXPECT_EQ(back.repeatCount, 15);
    EXPECT_EQ(back.repeatUnit, kTuMinutes);
    // Times are stored as date-times with zero date parts.
    EXPECT_EQ(back.timeFrom, makeDateTime(0, 0, 0, 8, 0, 0));
    // Seconds the hour-and-minute picker does not show survive an untouched OK.
    EXPECT_EQ(back.timeTo, makeDateTime(0, 0, 0, 23, 59, 59));
}

// Values the pickers cannot show, such as a seventh yearly date, the ultimo day and a weekday mask
// of 64 with the last index, must come back unchanged.
TEST_F(TimerDialogTest, UntouchedOkKeepsTheSettings) {
    TimerSettings settings;
    settings.dayMode = kDayYearly;
    settings.yearlyDates[0] = {2, 29};
    settings.yearlyDates[1] = {12, 24};
    settings.yearlyDates[6] = {7, 7}; // beyond the pickers
    settings.monthlyDays = {kUltimoDay, 15};
    settings.monthlyWeekdays[0] = {64, kLastWeekdayIndex};
    timer.setSettings(settings);
    TimerDialog dialog(nullptr, timer, context);
    // Reading the controls back before OK must already reproduce the settings exactly.
    EXPECT_EQ(dialog.settingsFromControls(), settings);
    pressOk(dialog);
    EXPECT_EQ(timer.settings(), settings);
}

// An unlisted day mode or monthly day shows the first entry. The weekday mask 3 and index 7 match
// no entry, so those boxes show nothing.
TEST_F(TimerDialogTest, ValuesOutsideTheListsShowTheFirstEntryOrNone) {
    TimerSettings settings;
    settings.dayMode = 9;
    settings.monthlyDays[0] = 40;
    settings.monthlyWeekdays[0] = {3, 7}; // two weekdays, an unknown index
    timer.setSettings(settings);
    TimerDialog dialog(nullptr, timer, context);
    EXPECT_EQ(dialog.dayBox()->currentIndex(), 0);
    EXPECT_EQ(dialog.dayPanels().monthlyDayBox(0)->currentIndex(), 0);
    EXPECT_EQ(dialog.dayPanels().indexBox(0)->currentIndex(), -1);
    EXPECT_EQ(dialog.dayPanels().weekdayChoiceBox(0)->currentIndex(), -1);
}

// One refused rule: a day mode, the change that breaks its rule, the message key expected and the
// widget that should take the focus.
struct DayRuleCase {
    const char* name;
    int dayMode;
    std::function<void(const TimerDayPanels&)> breakRule;
    const char* key;
    std::function<QWidget*(const TimerDayPanels&)> focus;
};

TEST_F(TimerDialogTest, BrokenDayRulesAreRefusedWithTheirMessageAndFocus) {
    // Both halves of a monthly weekday rule report NeedMonthlyDay and focus the index box.
    const DayRuleCase cases[] = {
        {"no days", kDayEveryNDays, [](auto& p) { p.daysField()->setValue(0); }, "NeedMultipleDays",
         [](auto& p) -> QWidget* { return p.daysField(); }},
        {"no weekday", kDayWeekly, [](auto&) {}, "SelectOneWeekday",
         [](auto& p) -> QWidget* { return p.weekdayBox(0); }},
        {"no monthly day", kDayMonthlyDays, [](auto& p) { p.monthlyDayBox(0)->setCurrentIndex(0); },
         "NeedMonthlyDay", [](auto& p) -> QWidget* { return p.monthlyDayBox(0); }},
        {"weekday without index", kDayMonthlyWeekdays,
         [](auto& p) { p.indexBox(0)->setCurrentIndex(-1); }, "NeedMonthlyDay",
         [](auto& p) -> QWidget* { return p.indexBox(0); }},
        {"index without weekday", kDayMonthlyWeekdays,
         [](auto& p) { p.weekdayChoiceBox(0)->setCurrentIndex(0); }, "NeedMonthlyDay",
         [](auto& p) -> QWidget* { return p.indexBox(0); }},
        {"no yearly date", kDayYearly,
         [](auto& p) { p.yearlyPicker(0)->switchBox()->setChecked(false); }, "NeedYearlyDay",
         [](auto& p) -> QWidget* { return p.yearlyPicker(0)->switchBox(); }},
    };
    const TimerSettings before = timer.settings();
    for (const DayRuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so each case sees only its own message.
        ui.boxes.clear();
        TimerDialog dialog(nullptr, timer, context);
        choose(dialog.dayBox(), c.dayMode);
        c.breakRule(dialog.dayPanels());
        // Shown so that visibility and focus can be checked after the refusal.
        dialog.show();
        pressOk(dialog);
        EXPECT_EQ(boxKeys(), std::vector<std::string>{c.key});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), c.focus(dialog.dayPanels()));
        // A refusal stores nothing and does not mark the job modified.
        EXPECT_EQ(timer.settings(), before);
        EXPECT_FALSE(job.modified());
    }
}

// Daily is the default, so the every-n-days panel is hidden and its zero is not checked.
TEST_F(TimerDialogTest, TheRulesOfHiddenDayModesAreNotChecked) {
    TimerDialog dialog(nullptr, timer, context);
    dialog.dayPanels().daysField()->setValue(0); // every n days, but daily is chosen
    pressOk(dialog);
    EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
} // namespace ravelin::testing
