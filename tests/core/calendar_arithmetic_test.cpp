/*
 * Checks the date arithmetic built on the calendar helpers: day numbers and weekdays, copying and
 * clearing the date and time halves of a DATETIME, flag-driven validation, part-wise comparisons,
 * seconds of the day, adding a CalendarDelta or a count of time units, and field-by-field
 * differences. Most tests feed known records through one function and compare whole DATETIME
 * values, so any change to carrying, borrowing or saturation shows up as a mismatch. Table-driven
 * tests stream the failing row's description or fields. The time-unit tests also pin the keyword,
 * code and display-key tables that map onto the same addition.
 */
#include "core/calendar.h"
#include "core/calendar_arithmetic.h"
#include "core/time_units.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

TEST(CalendarArithmeticTest, KnownDayNumbersAndWeekdays) {
    // Day 0 is 1600-01-01 and 1600 is a leap year, so the first day of 1601 is day 366.
    EXPECT_EQ(dayNumber(makeDateTime(1601, 1, 1)), 366);
    // Weekday 0 is Sunday, so 6 marks 2000-01-01 as a Saturday.
    EXPECT_EQ(weekdayNumber(dayNumber(makeDateTime(2000, 1, 1))), 6);
    EXPECT_TRUE(isValidDate(makeDateTime(2000, 2, 29)));
    // 1900 is divisible by 100 but not by 400, so it has no 29 February.
    EXPECT_FALSE(isValidDate(makeDateTime(1900, 2, 29)));
}

TEST(CalendarArithmeticTest, PartsAreCopiedAndClearedSeparately) {
    const DATETIME source = makeDateTime(2001, 3, 5, 8, 9, 10, 11);
    DATETIME target = makeDateTime(1999, 12, 31, 23, 58, 57, 56);
    // Only year, month and day move across; the target keeps its 23:58:57.56.
    copyDatePart(target, source);
    EXPECT_EQ(target, makeDateTime(2001, 3, 5, 23, 58, 57, 56));
    copyTimePart(target, makeDateTime(1600, 1, 1, 1, 2, 3, 4));
    EXPECT_EQ(target, makeDateTime(2001, 3, 5, 1, 2, 3, 4));
    // The braced fields run day, month, year, hour, minute, second, millisecond; the all-zero
    // record is not a valid date, yet flags 0 accept it below.
    EXPECT_EQ(clearedDateTime(), (DATETIME{0, 0, 0, 0, 0, 0, 0}));
}

TEST(CalendarArithmeticTest, ValidationHonoursItsFlags) {
    struct Case {
        DATETIME value;
        int flags;
        bool valid;
    };
    // kCheckThirtyDayMonths lets February reach day 30 while April 31 still fails; years before
    // 1600 fail under any date check; kCheckTime alone ignores the date, and hour 24 is rejected
    // only when kCheckTime is set.
    const Case cases[] = {
        {makeDateTime(2001, 4, 31), kCheckDate, false},
        {makeDateTime(2001, 4, 31), kCheckDate | kCheckThirtyDayMonths, false},
        {makeDateTime(2001, 2, 30), kCheckDate, false},
        {makeDateTime(2001, 2, 30), kCheckDate | kCheckThirtyDayMonths, true},
        {makeDateTime(1599, 2, 1), kCheckDate | kCheckThirtyDayMonths, false},
        {makeDateTime(2001, 2, 30), kCheckTime, true},
        {makeDateTime(2001, 2, 28, 24, 0, 0), kCheckDate, true},
        {makeDateTime(2001, 2, 28, 24, 0, 0), kCheckDate | kCheckTime, false},
        {makeDateTime(2001, 2, 28, 23, 59, 59, 999), kCheckDate | kCheckTime, true},
        {clearedDateTime(), 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidDateTime(c.value, c.flags), c.valid)
            << c.value.year << "-" << c.value.month << "-" << c.value.day << " flags " << c.flags;
    }
}

TEST(CalendarArithmeticTest, ComparisonsLookOnlyAtTheirPart) {
    const DATETIME a = makeDateTime(2001, 3, 5, 10, 0, 0, 1);
    const DATETIME b = makeDateTime(2001, 3, 5, 9, 59, 59, 999);
    // compareDates ignores the time fields, so the same day gives 0 whatever the clock says.
    EXPECT_EQ(compareDates(a, b), 0);
    EXPECT_EQ(compareTimes(a, b), 1);
    EXPECT_EQ(compareDateTimes(a, b), 1);
    const DATETIME c = makeDateTime(2001, 3, 4, 23, 0, 0);
    EXPECT_EQ(compareDates(c, a), -1);
    // compareTimes ignores the date, so 23:00 on the earlier day still compares later than 10:00.
    EXPECT_EQ(compareTimes(c, a), 1);
    EXPECT_EQ(compareDateTimes(c, a), -1); // the date decides first
    // The year is compared before the month, so December 2000 is earlier than January 2001.
    EXPECT_EQ(compareDateTimes(makeDateTime(2000, 12, 1), makeDateTime(2001, 1, 1)), -1);
    EXPECT_EQ(compareTimes(a, makeDateTime(1600, 1, 1, 10, 0, 0, 0)), 1); // milliseconds count
}

TEST(CalendarArithmeticTest, SecondsOfDayAndBack) {
    // The 500 milliseconds are dropped: 23*3600 + 59*60 + 59 = 86399.
    EXPECT_EQ(secondsOfDay(makeDateTime(2001, 1, 1, 23, 59, 59, 500)), 86399);
    DATETIME value = makeDateTime(2001, 3, 5, 1, 1, 1, 7);
    // 8*3600 + 15*60 + 30 = 29730 seconds; setting them also clears the millisecond to 0.
    setSecondsOfDay(value, 8 * 3600 + 15 * 60 + 30);
    EXPECT_EQ(value, makeDateTime(2001, 3, 5, 8, 15, 30, 0));
    // A negative count wraps within the same day instead of stepping back to the previous date.
    setSecondsOfDay(value, -1);
    EXPECT_EQ(value, makeDateTime(2001, 3, 5, 23, 59, 59, 0));
}

TEST(CalendarArithmeticTest, AdditionCarriesAndBorrowsThroughEveryField) {
    struct Case {
        const char* what;
        DATETIME start;
        CalendarDelta delta;
        DATETIME expected;
    };
    // Month additions keep the day as it is, so an unfitted date such as 31 February can result; a
    // day added to such a date counts it as 3 March (28 + 3) and moves on to 4 March. The "days
    // before months before years" row traces 2000-01-31 + 29 days = 2000-02-29, + 1 month =
    // 2000-03-29, + 1 year = 2001-03-29; in another order it would end elsewhere. A step below
    // 1600 leaves the start unchanged.
    const Case cases[] = {
        {"minus one second at new year",
         makeDateTime(2000, 1, 1),
         {.seconds = -1},
         makeDateTime(1999, 12, 31, 23, 59, 59)},
        {"one month over the year end",
         makeDateTime(2000, 12, 15),
         {.months = 1},
         makeDateTime(2001, 1, 15)},
        {"minus thirteen months",
         makeDateTime(2001, 1, 15),
         {.months = -13},
         makeDateTime(1999, 12, 15)},
        {"month end is not fitted",
         makeDateTime(2001, 1, 31),
         {.months = 1},
         makeDateTime(2001, 2, 31)},
        {"hours into days",
         makeDateTime(2000, 2, 28, 23, 0, 0),
         {.hours = 25},
         makeDateTime(2000, 3, 1, 0, 0, 0)},
        {"minutes borrow hours and a day",
         makeDateTime(2001, 3, 1, 0, 30, 0),
         {.minutes = -61},
         makeDateTime(2001, 2, 28, 23, 29, 0)},
        {"a billion seconds after 1970",
         makeDateTime(1970, 1, 1),
         {.seconds = 1000000000},
         makeDateTime(2001, 9, 9, 1, 46, 40)},
        {"days before months before years",
         makeDateTime(2000, 1, 31),
         {.years = 1, .months = 1, .days = 29},
         makeDateTime(2001, 3, 29)},
        {"the millisecond stays",
         makeDateTime(2001, 1, 1, 0, 0, 0, 250),
         {.seconds = 1},
         makeDateTime(2001, 1, 1, 0, 0, 1, 250)},
        {"nothing before 1600",
         makeDateTime(1600, 1, 1, 0, 0, 5),
         {.days = -1},
         makeDateTime(1600, 1, 1, 0, 0, 5)},
        {"a day beyond the month's end counts on",
         makeDateTime(2001, 2, 31),
         {.days = 1},
         makeDateTime(2001, 3, 4)},
        {"zero days keep an unfitted date",
         makeDateTime(2001, 2, 31, 23, 0, 0),
         {.minutes = 59},
         makeDateTime(2001, 2, 31, 23, 59, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(addToDateTime(c.start, c.delta), c.expected) << c.what;
    }
    // Dates compare field by field, not by day number, so the unfitted 31 February sorts before 1
    // March even though a day added to it gives 4 March.
    EXPECT_EQ(compareDates(makeDateTime(2001, 2, 31), makeDateTime(2001, 3, 1)), -1);
}

TEST(CalendarArithmeticTest, HugeAmountsStayDefined) {
    const DATETIME start = makeDateTime(2001, 1, 1);
    // 2^40 days lands far beyond year 9999 without undefined overflow; only the time part is
    // checked, because the date falls outside the valid range.
    const DATETIME far = addToDateTime(start, {.days = std::int64_t{1} << 40});
    EXPECT_GT(far.year, 9999);
    EXPECT_TRUE(isValidDateTime(far, kCheckTime));
    const DATETIME past = addToDateTime(start, {.years = -(std::int64_t{1} << 40)});
    // A year delta too large for the year field saturates at INT32_MIN, while a huge negative week
    // count stops at year 1600.
    EXPECT_EQ(past.year, INT32_MIN);
    EXPECT_EQ(addTimeUnits(start, kTuWeeks, INT32_MIN).year, 1600);
}

TEST(CalendarArithmeticTest, DifferenceBorrowsFieldByField) {
    // Read in the braced order this is 2 days, 1 month, 1 year, 1 hour, 30 minutes and 15 seconds.
    EXPECT_EQ(
        dateTimeDifference(makeDateTime(2001, 3, 5, 8, 0, 0), makeDateTime(2002, 4, 7, 9, 30, 15)),
        (DATETIME{2, 1, 1, 1, 30, 15, 0}));
    // Every field borrows; the day borrows the length of the earlier record's month (January).
    EXPECT_EQ(dateTimeDifference(makeDateTime(2000, 1, 31, 23, 59, 59, 500),
                                 makeDateTime(2000, 3, 1, 0, 0, 0, 0)),
              (DATETIME{0, 1, 0, 0, 0, 0, 500}));
    // February's length is borrowed when the earlier record lies in February.
    EXPECT_EQ(dateTimeDifference(makeDateTime(2001, 2, 20), makeDateTime(2001, 3, 5)),
              (DATETIME{13, 0, 0, 0, 0, 0, 0}));
    // Day 1 - 31 = -30 + 31 = 1; the month borrow turns 1 - 12 - 1 into 0 months, and the year
    // borrow cancels the year step.
    EXPECT_EQ(dateTimeDifference(makeDateTime(2000, 12, 31), makeDateTime(2001, 1, 1)),
              (DATETIME{1, 0, 0, 0, 0, 0, 0}));
}

TEST(TimeUnitsTest, KeywordsCodesAndDisplayKeys) {
    struct Case {
        int code;
        const char* keyword;
        const char* displayKey;
    };
    // Codes run 1 to 8 in this order; Quarters has a keyword but no display key.
    const Case cases[] = {
        {1, "Seconds", "TuSeconds"}, {2, "Minutes", "TuMinutes"}, {3, "Hours", "TuHours"},
        {4, "Days", "TuDays"},       {5, "Weeks", "TuWeeks"},     {6, "Months", "TuMonths"},
        {7, "Quarters", ""},         {8, "Years", "TuYears"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timeUnitKeyword(c.code), c.keyword);
        EXPECT_EQ(timeUnitDisplayKey(c.code), c.displayKey);
        EXPECT_EQ(timeUnitFromKeyword(c.keyword), c.code);
    }
    // Keyword lookup ignores case but needs the whole word; unknown keywords give 0, and codes
    // outside 1..8 give empty strings.
    EXPECT_EQ(timeUnitFromKeyword("hOURS"), kTuHours);
    EXPECT_EQ(timeUnitFromKeyword("Hour"), 0);
    EXPECT_EQ(timeUnitFromKeyword(""), 0);
    EXPECT_EQ(timeUnitKeyword(0), "");
    EXPECT_EQ(timeUnitKeyword(9), "");
    EXPECT_EQ(timeUnitDisplayKey(9), "");
}

TEST(TimeUnitsTest, AddingUnits) {
    const DATETIME start = makeDateTime(2001, 1, 31, 12, 0, 0);
    struct Case {
        int unit;
        int count;
        DATETIME expected;
    };
    // From 2001-01-31 12:00, -721 minutes is 12 h 1 min back to 23:59 the day before; -5 weeks is
    // 35 days back to 2000-12-27; 13 months gives the unfitted 2002-02-31; a quarter counts as 3
    // months; unit codes 0 and 9 leave the start unchanged.
    const Case cases[] = {
        {kTuSeconds, 90, makeDateTime(2001, 1, 31, 12, 1, 30)},
        {kTuMinutes, -721, makeDateTime(2001, 1, 30, 23, 59, 0)},
        {kTuHours, 12, makeDateTime(2001, 2, 1, 0, 0, 0)},
        {kTuDays, 29, makeDateTime(2001, 3, 1, 12, 0, 0)},
        {kTuWeeks, -5, makeDateTime(2000, 12, 27, 12, 0, 0)},
        {kTuMonths, 13, makeDateTime(2002, 2, 31, 12, 0, 0)},
        {kTuQuarters, -1, makeDateTime(2000, 10, 31, 12, 0, 0)},
        {kTuYears, 3, makeDateTime(2004, 1, 31, 12, 0, 0)},
        {0, 5, start},
        {9, 5, start},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(addTimeUnits(start, c.unit, c.count), c.expected) << "unit " << c.unit;
    }
}

} // namespace
} // namespace ravelin
