#pragma once

// What a timer is set to: a date frame, a rule choosing days and a rule choosing times of day.
// The dialog edits a copy of these settings and hands it back whole.

#include "core/calendar_arithmetic.h"
#include "core/time_units.h"

#include <array>
#include <cstddef>

namespace ravelin {

inline constexpr int kFrameAlways = 1;
inline constexpr int kFrameBetweenDates = 3;

inline constexpr int kDayDaily = 1;
inline constexpr int kDayEveryNDays = 2;
inline constexpr int kDayWeekly = 3;
inline constexpr int kDayMonthlyDays = 4;
inline constexpr int kDayMonthlyWeekdays = 5;
inline constexpr int kDayYearly = 6;

inline constexpr int kTimeFixed = 1;
inline constexpr int kTimeRepeated = 2;

// A monthly day that stands for the last day of every month ("Ultimo").
inline constexpr int kUltimoDay = 99;
// A weekday index that stands for the last such weekday of the month ("letzten").
inline constexpr int kLastWeekdayIndex = 9;

inline constexpr std::size_t kTimerSlots = 10;

struct MonthlyWeekday {
    int weekdays = 0; // weekday bits (Monday 1 ... Sunday 64)
    int index = 0;    // 1 for the first occurrence in the month ... 5, or kLastWeekdayIndex
    friend bool operator==(const MonthlyWeekday&, const MonthlyWeekday&) = default;
};

struct YearlyDate {
    int month = 0;
    int day = 0;
    friend bool operator==(const YearlyDate&, const YearlyDate&) = default;
};

struct TimerSettings {
    int frameMode = kFrameAlways;
    DATETIME dateFrom = makeDateTime(2000, 1, 1); // date part; both frame dates count
    DATETIME dateTo = makeDateTime(2010, 12, 31);
    int dayMode = kDayDaily;
    int days = 3;     // of kDayEveryNDays, counted from the first of every month
    int weekdays = 0; // of kDayWeekly
    // A 0 (or an empty pair) marks an unused slot.
    std::array<int, kTimerSlots> monthlyDays{1};
    std::array<MonthlyWeekday, kTimerSlots> monthlyWeekdays{{{1, 1}}};
    std::array<YearlyDate, kTimerSlots> yearlyDates{{{1, 1}}};
    int timeMode = kTimeFixed;
    DATETIME timeFix = makeDateTime(0, 0, 0, 12, 0, 0);  // time parts
    DATETIME timeFrom = makeDateTime(0, 0, 0, 0, 0, 0);  // the window of kTimeRepeated,
    DATETIME timeTo = makeDateTime(0, 0, 0, 23, 59, 59); // both ends included
    int repeatCount = 4;
    int repeatUnit = kTuHours; // only seconds, minutes and hours

    friend bool operator==(const TimerSettings&, const TimerSettings&) = default;
};

} // namespace ravelin
