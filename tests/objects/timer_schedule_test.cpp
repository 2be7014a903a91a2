/*
 * Tests the timer's scheduling rules: which days each day mode matches, which settings never
 * produce a slot, and how an EVENT_TIMER polled at chosen local times fires once per slot and
 * counts its firings in store variables. It also checks that jumping from one nextCandidate moment
 * to the next fires at exactly the moments that polling every second finds. Small helpers build
 * local dates, times of day and repeated-time settings. A scoped guard switches the process time
 * zone to one whose clocks change, so the nights of the clock changes can be checked, and each
 * firing is shown as local time with its UTC offset.
 */
#include "core/calendar.h"
#include "objects/event_run_fixture.h"
#include "objects/events/event_timer.h"
#include "objects/events/timer_schedule.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <string>

namespace ravelin {
namespace {

// Builds a local calendar date-time; when hour, minute and second are left out they are 0, so the
// result is midnight of that day.
DATETIME at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return makeDateTime(year, month, day, hour, minute, second);
}

// Turns a local time into a real instant by taking the first moment of the pair that
// momentsOfLocalTime gives for it.
Instant momentOf(const DATETIME& local) {
    return momentsOfLocalTime(local).first;
}

// Date fields are 0 and only the time of day is set, which is the form that timeFix, timeFrom and
// timeTo take.
DATETIME timeOfDay(int hour, int minute, int second) {
    return makeDateTime(0, 0, 0, hour, minute, second);
}

// Settings for the repeated-time mode: fire every count units of the given unit within the daily
// window from..to. Every other field keeps the TimerSettings default.
TimerSettings repeated(DATETIME from, DATETIME to, int count, int unit) {
    TimerSettings s;
    s.timeMode = kTimeRepeated;
    s.timeFrom = from;
    s.timeTo = to;
    s.repeatCount = count;
    s.repeatUnit = unit;
    return s;
}

// 1 January 2001 was a Monday.
TEST(TimerScheduleTest, DayRules) {
    // Every third day counted from the 1st of each month: 1, 4, ..., 31 match (1 + 3 * 10 = 31),
    // and the count restarts on the next 1st, so 1 February matches and 2 February does not.
    TimerSettings everyThird;
    everyThird.dayMode = kDayEveryNDays;
    everyThird.days = 3;
    TimerSettings mondayFriday;
    mondayFriday.dayMode = kDayWeekly;
    // The weekday mask has one bit per day. Here bit value 1 is Monday and 16 is Friday, as the
    // cases show: 8 January 2001 (Monday) and 12 January (Friday) match, but 14 January (Sunday)
    // does not.
    mondayFriday.weekdays = 1 | 16;
    TimerSettings fifthAndUltimo;
    fifthAndUltimo.dayMode = kDayMonthlyDays;
    // kUltimoDay follows each month's length and leap years: 30 June, 31 July, 28 February 2001
    // and 29 February 2000 match, while 30 July and 28 February 2000 do not.
    fifthAndUltimo.monthlyDays = {5, 0, kUltimoDay};
    TimerSettings secondMondayLastFriday;
    secondMondayLastFriday.dayMode = kDayMonthlyWeekdays;
    // Each pair is a weekday mask and an index: Monday with index 2, Friday with
    // kLastWeekdayIndex. 30 March 2001 is a fifth Friday and still counts as the last one; 24
    // August does not, because 31 August is also a Friday.
    secondMondayLastFriday.monthlyWeekdays = {{{1, 2}, {16, kLastWeekdayIndex}}};
    TimerSettings leapDay;
    leapDay.dayMode = kDayYearly;
    // Yearly dates are (month, day) pairs. 29 February matches only in leap years and is not moved
    // to 28 February or 1 March in other years.
    leapDay.yearlyDates = {{{2, 29}, {12, 24}}};
    TimerSettings oneDayFrame;
    // A frame whose start and end are the same date matches that day only: both ends are included,
    // and the day before and the day after are not.
    oneDayFrame.frameMode = kFrameBetweenDates;
    oneDayFrame.dateFrom = at(2001, 3, 5);
    oneDayFrame.dateTo = at(2001, 3, 5);

    // settings is a reference to one of the named locals above, which outlive the array.
    struct Case {
        const char* what;
        const TimerSettings& settings;
        DATETIME date;
        bool matches;
    };
    const Case cases[] = {
        {"every 3rd: 1st", everyThird, at(2001, 1, 1), true},
        {"every 3rd: 4th", everyThird, at(2001, 1, 4), true},
        {"every 3rd: 5th", everyThird, at(2001, 1, 5), false},
        {"every 3rd: 31st", everyThird, at(2001, 1, 31), true},
        {"every 3rd: restarts on the 1st", everyThird, at(2001, 2, 1), true},
        {"every 3rd: 2nd", everyThird, at(2001, 2, 2), false},
        {"weekly: Monday", mondayFriday, at(2001, 1, 8), true},
        {"weekly: Friday", mondayFriday, at(2001, 1, 12), true},
        {"weekly: Sunday", mondayFriday, at(2001, 1, 14), false},
        {"monthly: 5th", fifthAndUltimo, at(2001, 6, 5), true},
        {"monthly: 6th", fifthAndUltimo, at(2001, 6, 6), false},
        {"ultimo: 30 June", fifthAndUltimo, at(2001, 6, 30), true},
        {"ultimo: 30 July", fifthAndUltimo, at(2001, 7, 30), false},
        {"ultimo: 31 July", fifthAndUltimo, at(2001, 7, 31), true},
        {"ultimo: 28 Feb 2001", fifthAndUltimo, at(2001, 2, 28), true},
        {"ultimo: 28 Feb 2000", fifthAndUltimo, at(2000, 2, 28), false},
        {"ultimo: 29 Feb 2000", fifthAndUltimo, at(2000, 2, 29), true},
        {"2nd Monday: 8th", secondMondayLastFriday, at(2001, 1, 8), true},
        {"2nd Monday: 1st", secondMondayLastFriday, at(2001, 1, 1), false},
        {"2nd Monday: 15th", secondMondayLastFriday, at(2001, 1, 15), false},
        {"2nd Monday: a Tuesday 9th", secondMondayLastFriday, at(2001, 1, 9), false},
        {"2nd Monday: 14th", secondMondayLastFriday, at(2001, 5, 14), true},
        {"last Friday: 26 Jan", secondMondayLastFriday, at(2001, 1, 26), true},
        {"last Friday: 19 Jan", secondMondayLastFriday, at(2001, 1, 19), false},
        {"last Friday: 23 Feb", secondMondayLastFriday, at(2001, 2, 23), true},
        {"last Friday: 16 Feb", secondMondayLastFriday, at(2001, 2, 16), false},
        {"last Friday: a fifth one, 30 Mar", secondMondayLastFriday, at(2001, 3, 30), true},
        {"last Friday: 23 Mar", secondMondayLastFriday, at(2001, 3, 23), false},
        {"last Friday: 24 Aug, a week before the 31st", secondMondayLastFriday, at(2001, 8, 24),
         false},
        {"yearly: 29 Feb 2000", leapDay, at(2000, 2, 29), true},
        {"yearly: 28 Feb 2001", leapDay, at(2001, 2, 28), false},
        {"yearly: 1 Mar 2001", leapDay, at(2001, 3, 1), false},
        {"yearly: 24 Dec", leapDay, at(2001, 12, 24), true},
        {"frame: the day", oneDayFrame, at(2001, 3, 5), true},
        {"frame: before", oneDayFrame, at(2001, 3, 4), false},
        {"frame: after", oneDayFrame, at(2001, 3, 6), false},
    };
    for (const Case& c : cases) {
        // The case text is streamed into the failure message, so a failing case says which rule
        // and date broke.
        EXPECT_EQ(timerDayMatches(c.settings, c.date), c.matches) << c.what;
    }
}

// Each case starts from an all-day schedule firing every second, which would otherwise fire at any
// probe. It then changes one field, and must yield no slot at any probe time and no next
// candidate.
TEST(TimerScheduleTest, SettingsThatNeverFire) {
    // with copies the base settings, applies the given change to the copy and returns it, so the
    // cases do not share state.
    auto with = [](auto change) {
        TimerSettings s = repeated(timeOfDay(0, 0, 0), timeOfDay(23, 59, 59), 1, kTuSeconds);
        change(s);
        return s;
    };
    // The changes are: frame, day and time modes set to the listed numbers; a day step of 0 or
    // below; a repeat unit of days; a repeat count of 0 or below; a window that ends before it
    // begins; and a yearly date of 30 February, which no year has.
    const TimerSettings cases[] = {
        with([](TimerSettings& s) { s.frameMode = 2; }),
        with([](TimerSettings& s) { s.dayMode = 7; }),
        with([](TimerSettings& s) {
            s.dayMode = kDayEveryNDays;
            s.days = 0;
        }),
        with([](TimerSettings& s) {
            s.dayMode = kDayEveryNDays;
            s.days = -2;
        }),
        with([](TimerSettings& s) { s.timeMode = 3; }),
        with([](TimerSettings& s) { s.repeatUnit = kTuDays; }),
        with([](TimerSettings& s) { s.repeatCount = 0; }),
        with([](TimerSettings& s) { s.repeatCount = -5; }),
        // Windows do not wrap past midnight.
        with([](TimerSettings& s) {
            s.timeFrom = timeOfDay(22, 0, 0);
            s.timeTo = timeOfDay(2, 0, 0);
        }),
        with([](TimerSettings& s) {
            s.dayMode = kDayYearly;
            s.yearlyDates = {{{2, 30}}};
        }),
    };
    for (const TimerSettings& s : cases) {
        // The probes are midnight, 01:00 and 23:00 on 1 January and noon on 2 January. They lie on
        // both sides of the reversed 22:00–02:00 window and at the edges of the all-day one.
        for (const DATETIME& now : {at(2001, 1, 1, 0, 0, 0), at(2001, 1, 1, 1, 0, 0),
                                    at(2001, 1, 1, 23, 0, 0), at(2001, 1, 2, 12, 0, 0)}) {
            EXPECT_FALSE(timerSlot(s, now).has_value());
        }
        EXPECT_FALSE(nextTimerCandidate(s, momentOf(at(2001, 1, 1)), nullptr).has_value());
    }
}

using EventTimerPollTest = EventRunTest;

// Setting only timeFix gives a fixed-time timer. The cases show its window runs from 08:00:00
// through 08:01:00 inclusive, and it fires at most once in that window per day.
TEST_F(EventTimerPollTest, FixedTimeFiresOnceInTheMinuteAfterIt) {
    auto& timer = add<EVENT_TIMER>(KindCode::Timer);
    TimerSettings s;
    s.timeFix = timeOfDay(8, 0, 0);
    timer.setSettings(s);
    // PrepareRun must return 0 before the timer is polled; a nonzero result ends this test.
    ASSERT_EQ(timer.PrepareRun(), 0);
    EXPECT_FALSE(pollAt(timer, at(2001, 3, 5, 7, 59, 59)));
    EXPECT_TRUE(pollAt(timer, at(2001, 3, 5, 8, 0, 30)));
    // With no Qualifier set, the firing counter is stored under the bare name TotalTimesFired.
    EXPECT_EQ(store.numberOf("TotalTimesFired"), 1);
    EXPECT_FALSE(pollAt(timer, at(2001, 3, 5, 8, 0, 45)));
    EXPECT_FALSE(pollAt(timer, at(2001, 3, 5, 8, 1, 1)));
    EXPECT_TRUE(pollAt(timer, at(2001, 3, 6, 8, 1, 0))); // the window's last second
    EXPECT_EQ(store.numberOf("TotalTimesFired"), 2);
    EXPECT_FALSE(pollAt(timer, at(2001, 3, 7, 8, 1, 1))); // a late poll misses the day
    // Each firing adds one run-information line keyed TimerFired, at level 1.
    EXPECT_EQ(ui.runInfoKeys(), (std::vector<std::string>{"TimerFired", "TimerFired"}));
    EXPECT_EQ(ui.runInfoLines[0].level, 1);
    EXPECT_EQ(ui.runInfoLines[0].variables, ""); // fixed time: no variables

    // Near midnight the window ends at 23:59:59.
    s.timeFix = timeOfDay(23, 59, 30);
    // Here the window of a 23:59:30 fixed time ends at 23:59:59 of the same day. A poll at
    // 00:00:15 the next day finds no slot, because that day's 23:59:30 has not come yet.
    timer.setSettings(s);
    EXPECT_TRUE(pollAt(timer, at(2001, 3, 8, 23, 59, 45)));
    EXPECT_FALSE(pollAt(timer, at(2001, 3, 9, 0, 0, 15)));
}

// Qualifier T makes the timer prefix its variables, giving T.TotalTimesFired. Slots begin every 15
// minutes from 08:00 through 12:00.
TEST_F(EventTimerPollTest, RepeatedTimeFiresOncePerSlotInsideTheWindow) {
    auto& timer = add<EVENT_TIMER>(KindCode::Timer);
    timer.SetPropertyByName("Qualifier", "T");
    timer.setSettings(repeated(timeOfDay(8, 0, 0), timeOfDay(12, 0, 0), 15, kTuMinutes));
    ASSERT_EQ(timer.PrepareRun(), 0);
    EXPECT_FALSE(pollAt(timer, at(2001, 3, 5, 7, 59, 59)));
    // A late poll fires the latest slot that has begun, once. At 08:20 only the 08:15 slot fires,
    // and the missed 08:00 slot is not fired as well.
    EXPECT_TRUE(pollAt(timer, at(2001, 3, 5, 8, 20, 0))); // the 08:15 slot, late
    EXPECT_EQ(store.numberOf("T.TotalTimesFired"), 1);
    // variables lists the store assignments made by this firing, with their values.
    EXPECT_EQ(ui.runInfoLines.back().variables, "T.TotalTimesFired=1");
    // 08:29:59 still lies in the 08:15 slot, which has already fired.
    EXPECT_FALSE(pollAt(timer, at(2001, 3, 5, 8, 29, 59)));
    EXPECT_TRUE(pollAt(timer, at(2001, 3, 5, 8, 30, 0)));
    EXPECT_TRUE(pollAt(timer, at(2001, 3, 5, 12, 0, 0)));
    // 12:00 is the last slot. Once it has fired, 12:00:01 has nothing left to fire.
    EXPECT_FALSE(pollAt(timer, at(2001, 3, 5, 12, 0, 1)));
    EXPECT_TRUE(pollAt(timer, at(2001, 3, 6, 8, 0, 0)));
    // The four firings are 08:15 (polled at 08:20), 08:30, 12:00 and 08:00 the next day.
    EXPECT_EQ(store.numberOf("T.TotalTimesFired"), 4);
}

// With its default settings the timer fires at 12:00:10 and then ignores 12:00:20 in the same
// slot.
TEST_F(EventTimerPollTest, LastSlotCountsOnlyWithinOneRun) {
    auto& timer = add<EVENT_TIMER>(KindCode::Timer);
    ASSERT_EQ(timer.PrepareRun(), 0);
    EXPECT_TRUE(pollAt(timer, at(2001, 3, 5, 12, 0, 10)));
    EXPECT_FALSE(pollAt(timer, at(2001, 3, 5, 12, 0, 20)));
    // A new PrepareRun forgets which slot fired last, so the same slot fires again. fireCount then
    // counts only the firings since that run began: 1.
    ASSERT_EQ(timer.PrepareRun(), 0); // a new run fires the same slot again
    EXPECT_TRUE(pollAt(timer, at(2001, 3, 5, 12, 0, 20)));
    EXPECT_EQ(timer.fireCount(), 1);
}

// With CreateVars set to 0 the timer still fires but writes nothing to the store.
TEST_F(EventTimerPollTest, InactiveOrWithoutCreateVars) {
    auto& timer = add<EVENT_TIMER>(KindCode::Timer);
    timer.SetPropertyByName("CreateVars", "0");
    ASSERT_EQ(timer.PrepareRun(), 0);
    EXPECT_TRUE(pollAt(timer, at(2001, 3, 5, 12, 0, 0)));
    EXPECT_TRUE(store.empty());

    auto& idle = add<EVENT_TIMER>(KindCode::Timer);
    // After toggleActive the new timer neither fires when polled nor offers a candidate moment.
    idle.toggleActive();
    ASSERT_EQ(idle.PrepareRun(), 0);
    EXPECT_FALSE(pollAt(idle, at(2001, 3, 6, 12, 0, 0)));
    EXPECT_FALSE(idle.nextCandidate(momentOf(at(2001, 3, 6))).has_value());
}

// 29 February only. Searching from 1 March 2097 skips 2100, which is not a leap year, and lands on
// 29 February 2104 at noon; after that slot fires, the next candidate is 2108.
TEST_F(EventTimerPollTest, CandidatesJumpAcrossYears) {
    auto& timer = add<EVENT_TIMER>(KindCode::Timer);
    TimerSettings s;
    s.dayMode = kDayYearly;
    s.yearlyDates = {{{2, 29}}};
    timer.setSettings(s);
    ASSERT_EQ(timer.PrepareRun(), 0);
    // 2100 is no leap year.
    EXPECT_EQ(timer.nextCandidate(momentOf(at(2097, 3, 1))), momentOf(at(2104, 2, 29, 12, 0, 0)));
    // Inside the window the next second is a candidate until the slot has fired.
    const Instant inside = momentOf(at(2104, 2, 29, 12, 0, 20));
    // Inside a window whose slot has not fired yet, every next second is a candidate. This lets a
    // run that jumps between candidates catch the slot.
    EXPECT_EQ(timer.nextCandidate(inside), inside + std::chrono::seconds(1));
    ASSERT_TRUE(pollAt(timer, inside));
    // Once the slot has fired, the next candidate skips the rest of that window and the following
    // years up to the next 29 February.
    EXPECT_EQ(timer.nextCandidate(inside), momentOf(at(2108, 2, 29, 12, 0, 0)));
}

// Runs under the German zone's rules (the clocks go forward at 02:00 on the last Sunday of March
// and back at 03:00 on the last Sunday of October) and restores the zone afterwards.
class GermanTime {
public:
    // Saves TZ only if it is set, so that the destructor can tell an unset TZ from a set one.
    // tzset makes localtime_r follow the new rules at once.
    GermanTime() {
        if (const char* zone = std::getenv("TZ")) {
            m_previous = zone;
        }
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
    }
    // Puts back the saved TZ, or removes TZ if none was set, and calls tzset again so that later
    // tests see the zone they started with.
    ~GermanTime() {
        if (m_previous) {
            ::setenv("TZ", m_previous->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // Copies are not allowed: two guards would both restore the zone, and the second would undo
    // the first.
    GermanTime(const GermanTime&) = delete;
    GermanTime& operator=(const GermanTime&) = delete;

private:
    // Empty when TZ was unset before the guard was made.
    std::optional<std::string> m_previous;
};

// "2027-10-31 02:15:00 +0100": the local time and how far it is ahead of real time, which tells
// the two passes of a repeated hour apart.
std::string described(Instant moment) {
    // The tick count since the epoch is used directly as a time_t, in seconds, for localtime_r.
    const std::time_t time = moment.time_since_epoch().count();
    std::tm parts{};
    localtime_r(&time, &parts);
    char text[32];
    // %z adds the UTC offset, such as +0100 or +0200, which tells the two passes of a repeated
    // hour apart.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &parts);
    return text;
}

// Two timers get the same settings in every check. stepped is polled once per second; jumping is
// polled only at the moments nextCandidate gives.
class TimerRunTest : public EventRunTest {
protected:
    // The moments from begin to before end at which a run polling every second fires the timer,
    // after checking that a run jumping from candidate to candidate, as the schedule preview
    // does, fires at exactly these moments and polls at no other.
    std::vector<Instant> firings(const TimerSettings& s, Instant begin, Instant end) {
        stepped.setSettings(s);
        jumping.setSettings(s);
        EXPECT_EQ(stepped.PrepareRun(), 0);
        EXPECT_EQ(jumping.PrepareRun(), 0);
        std::vector<Instant> everySecond;
        for (Instant now = begin; now < end; now += std::chrono::seconds(1)) {
            if (pollAt(stepped, now)) {
                everySecond.push_back(now);
            }
        }
        std::vector<Instant> jumped;
        // The search starts one second before begin, so that begin itself can be the first
        // candidate; each candidate must be strictly later than the last.
        Instant now = begin - std::chrono::seconds(1);
        int polls = 0;
        while (auto next = jumping.nextCandidate(now)) {
            EXPECT_GT(*next, now);
            now = *next;
            if (now >= end) {
                break;
            }
            ++polls;
            if (pollAt(jumping, now)) {
                jumped.push_back(now);
            }
        }
        EXPECT_EQ(jumped, everySecond);
        // Every candidate poll has to fire. If a poll at a candidate fires nothing, the count of
        // polls grows past the count of firings and this check fails.
        EXPECT_EQ(polls, static_cast<int>(jumped.size()));
        return everySecond;
    }

    // Both timers are added when the fixture is built, before each test body runs, so firings can
    // set them up again in every round.
    EVENT_TIMER& stepped = add<EVENT_TIMER>(KindCode::Timer);
    EVENT_TIMER& jumping = add<EVENT_TIMER>(KindCode::Timer);
};

// Random schedules around month ends, in a zone whose clocks change at the end of March and
// October: polling only at the candidates fires at exactly the moments that polling every second
// does.
TEST_F(TimerRunTest, CandidatesNeverSkipAFiring) {
    // The guard is made first, so every local time below is read under the zone whose clocks
    // change.
    const GermanTime german;
    // A fixed seed makes the 20 random rounds the same on every run, so a failing round can be
    // repeated.
    std::mt19937 random(20010305);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    auto randomTime = [&] { return timeOfDay(pick(0, 23), pick(0, 59), pick(0, 59)); };
    for (int round = 0; round < 20; ++round) {
        // Two days from late in a month, with rules that have a fair chance to match in them.
        const int year = 2000 + pick(0, 4);
        // Half the time the month is random. Otherwise it is 3 or 10 (3 + 7 * 1), the months of
        // the clock changes.
        const int month = pick(0, 1) != 0 ? pick(1, 12) : 3 + 7 * pick(0, 1);
        // The start day lies between the 24th and the month's last day, so the next day is often a
        // month end or a month's first day.
        const DATETIME start = at(year, month, pick(24, monthLength(month, year)), pick(0, 23));
        const DATETIME nextDay = addToDateTime(start, {.days = 1});
        TimerSettings s;
        s.dayMode = pick(1, 6);
        s.days = pick(1, 4);
        s.weekdays = pick(0, 127);
        // Two times in three the monthly day is the next day, so it matches inside the span. The
        // second entry is kUltimoDay half the time and 0 otherwise.
        s.monthlyDays = {pick(0, 2) != 0 ? nextDay.day : pick(1, 31), kUltimoDay * pick(0, 1)};
        // One weekday bit with index 4 or 5, plus any weekday mask with the last-weekday index.
        s.monthlyWeekdays = {{{1 << pick(0, 6), pick(4, 5)}, {pick(1, 127), kLastWeekdayIndex}}};
        // The yearly date is the next day two times in three, else the 31st of the next day's
        // month.
        s.yearlyDates = {{{nextDay.month, pick(0, 2) != 0 ? nextDay.day : 31}}};
        s.frameMode = pick(0, 3) == 0 ? kFrameBetweenDates : kFrameAlways;
        s.dateFrom = nextDay;
        s.dateTo = addToDateTime(nextDay, {.days = pick(0, 1)});
        s.timeMode = pick(1, 2);
        // One time in three a fixed time is drawn in the 02 or 23 hour, around the clock changes
        // and midnight. Otherwise it is any time of day.
        s.timeFix = pick(0, 2) == 0 ? timeOfDay(pick(0, 1) != 0 ? 2 : 23, pick(0, 59), pick(0, 59))
                                    : randomTime();
        s.timeFrom = randomTime();
        if (pick(0, 4) == 0) {
            s.timeTo = randomTime(); // possibly before timeFrom
        } else {
            s.timeTo = s.timeFrom;
            // Otherwise the window lasts 60 to 50000 seconds from timeFrom and is capped at 86399,
            // which is 23:59:59.
            setSecondsOfDay(s.timeTo, std::min(86399, secondsOfDay(s.timeFrom) + pick(60, 50000)));
        }
        s.repeatUnit = pick(1, 3);
        // Caps repeatCount for each unit. The table is indexed by repeatUnit, which pick keeps
        // within 1 to 3.
        const int longest[] = {0, 3000, 120, 6};
        s.repeatCount = pick(1, longest[s.repeatUnit]);
        SCOPED_TRACE("round " + std::to_string(round));
        // The span is two days from start. The checks inside firings do the testing for each
        // round.
        firings(s, momentOf(start), momentOf(addToDateTime(start, {.days = 2})));
    }
}

// The nights of 2027 on which the clocks change, from midnight to six in the morning. A fixed time
// the clocks skip fires once after the gap, one they repeat fires once; repetitions follow real
// time, so the slots of a repeated hour fire in both passes.
TEST_F(TimerRunTest, TheNightsTheClocksChange) {
    // The guard puts these nights under the zone's rules: clocks go forward on 28 March 2027 and
    // back on 31 October 2027.
    const GermanTime german;
    const DATETIME forward = at(2027, 3, 28);
    const DATETIME back = at(2027, 10, 31);
    TimerSettings fixed;
    fixed.timeFix = timeOfDay(2, 30, 0);
    const TimerSettings quarters =
        repeated(timeOfDay(1, 30, 0), timeOfDay(3, 30, 0), 15, kTuMinutes);
    const TimerSettings forties = repeated(timeOfDay(0, 0, 0), timeOfDay(5, 0, 0), 40, kTuMinutes);
    const TimerSettings fourHours =
        repeated(timeOfDay(0, 0, 0), timeOfDay(23, 59, 59), 4, kTuHours);
    struct Case {
        TimerSettings settings;
        DATETIME night;
        std::vector<std::string> firings;
    };
    const Case cases[] = {
        {fixed, forward, {"2027-03-28 03:00:00 +0200"}},
        {fixed, back, {"2027-10-31 02:30:00 +0200"}},
        {quarters,
         forward,
         {"2027-03-28 01:30:00 +0100", "2027-03-28 01:45:00 +0100", "2027-03-28 03:00:00 +0200",
          "2027-03-28 03:15:00 +0200", "2027-03-28 03:30:00 +0200"}},
        {quarters,
         back,
         {"2027-10-31 01:30:00 +0200", "2027-10-31 01:45:00 +0200", "2027-10-31 02:00:00 +0200",
          "2027-10-31 02:15:00 +0200", "2027-10-31 02:30:00 +0200", "2027-10-31 02:45:00 +0200",
          "2027-10-31 02:00:00 +0100", "2027-10-31 02:15:00 +0100", "2027-10-31 02:30:00 +0100",
          "2027-10-31 02:45:00 +0100", "2027-10-31 03:00:00 +0100", "2027-10-31 03:15:00 +0100",
          "2027-10-31 03:30:00 +0100"}},
        // The 02:40 slot begins when the clocks jump.
        {forties,
         forward,
         {"2027-03-28 00:00:00 +0100", "2027-03-28 00:40:00 +0100", "2027-03-28 01:20:00 +0100",
          "2027-03-28 03:00:00 +0200", "2027-03-28 03:20:00 +0200", "2027-03-28 04:00:00 +0200",
          "2027-03-28 04:40:00 +0200"}},
        // The midnight slot is not begun again when the clocks go back.
        {fourHours, back, {"2027-10-31 00:00:00 +0200", "2027-10-31 04:00:00 +0100"}},
    };
    for (const Case& c : cases) {
        const Instant begin = momentOf(c.night);
        std::vector<std::string> shown;
        // Seven real hours from local midnight: on the night the clocks go back, 00:00 +0200 plus
        // seven hours is 06:00 +0100.
        for (const Instant moment : firings(c.settings, begin, begin + std::chrono::hours(7))) {
            shown.push_back(described(moment));
        }
        // The first expected firing is printed so that a failure shows which case it was.
        EXPECT_EQ(shown, c.firings) << c.firings.front();
    }
}

} // namespace
} // namespace ravelin
