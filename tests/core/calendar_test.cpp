/*
 * Checks the base calendar functions: the Gregorian leap rule, month lengths, date and time
 * validity, conversion between dates and day numbers counted from 1600-01-01, weekdays of day
 * numbers, weekday bit masks and day addition. The local date helper builds every record the tests
 * compare, so equality checks rely on the fields it leaves alone matching between records. One
 * test walks every day from 1600 to 9999 to prove dateFromDayNumber and dayNumber invert each
 * other, and others push day numbers to the ends of the int range.
 */
#include "core/calendar.h"

#include <limits>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// Sets only day, month, year and hour; the other fields keep whatever DATETIME's default
// construction gives them.
DATETIME date(int day, int month, int year) {
    DATETIME value;
    value.day = day;
    value.month = month;
    value.year = year;
    value.hour = 0;
    return value;
}

// Divisible by 4 is leap, except centuries, which are leap only when divisible by 400.
TEST(CalendarTest, LeapYearsFollowTheGregorianRule) {
    EXPECT_TRUE(isLeapYear(1600));
    EXPECT_TRUE(isLeapYear(2000));
    EXPECT_TRUE(isLeapYear(2024));
    EXPECT_FALSE(isLeapYear(1700));
    EXPECT_FALSE(isLeapYear(1900));
    EXPECT_FALSE(isLeapYear(2023));
}

TEST(CalendarTest, MonthLengthsIncludeFebruaryAndInvalidMonths) {
    EXPECT_EQ(monthLength(1, 2023), 31);
    EXPECT_EQ(monthLength(2, 2023), 28);
    EXPECT_EQ(monthLength(2, 2024), 29);
    EXPECT_EQ(monthLength(2, 1900), 28);
    EXPECT_EQ(monthLength(4, 2023), 30);
    EXPECT_EQ(monthLength(12, 2023), 31);
    // A month outside 1..12 is not rejected but reported as 30 days long.
    EXPECT_EQ(monthLength(0, 2023), 30);
    EXPECT_EQ(monthLength(13, 2023), 30);
}

TEST(CalendarTest, ValidityOfDateAndTimeParts) {
    // Valid years run from 1600 to 9999 inclusive, and the day must lie within the month's real
    // length.
    EXPECT_TRUE(isValidDate(date(29, 2, 2024)));
    EXPECT_TRUE(isValidDate(date(1, 1, 1600)));
    EXPECT_TRUE(isValidDate(date(31, 12, 9999)));
    EXPECT_FALSE(isValidDate(date(29, 2, 1900)));
    EXPECT_FALSE(isValidDate(date(31, 12, 1599)));
    EXPECT_FALSE(isValidDate(date(1, 1, 10000)));
    EXPECT_FALSE(isValidDate(date(0, 5, 2023)));
    EXPECT_FALSE(isValidDate(date(31, 4, 2023)));
    EXPECT_FALSE(isValidDate(date(1, 13, 2023)));

    DATETIME time = date(1, 1, 2000);
    EXPECT_TRUE(isValidTime(time));
    time.hour = 23;
    time.minute = 59;
    time.second = 59;
    time.millisecond = 999;
    EXPECT_TRUE(isValidTime(time));
    // Each time field is pushed one past its maximum (24, 60, 60, 1000) and then to -1, while the
    // other fields stay at their highest valid values, so each bound is checked on its own.
    for (int field = 0; field < 4; ++field) {
        DATETIME bad = time;
        int* fields[] = {&bad.hour, &bad.minute, &bad.second, &bad.millisecond};
        *fields[field] += 1;
        EXPECT_FALSE(isValidTime(bad)) << "field " << field;
        *fields[field] = -1;
        EXPECT_FALSE(isValidTime(bad)) << "field " << field;
    }
}

TEST(CalendarTest, DayNumbersAndWeekdaysOfKnownDates) {
    struct Case {
        DATETIME date;
        int dayNumber;
        int weekday;
    };
    // 1600-03-01 is day 31 + 29 = 60; an invalid date yields day number 0, the same as 1600-01-01.
    const Case cases[] = {
        {date(1, 1, 1600), 0, 6},      // a Saturday
        {date(1, 3, 1600), 60, 3},     // 1600 is a leap year
        {date(1, 1, 1970), 135140, 4}, // a Thursday
        {date(5, 3, 2024), 154927, 2}, // a Tuesday
        {date(29, 2, 1900), 0, 6},     // invalid
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dayNumber(c.date), c.dayNumber) << c.date.year << "-" << c.date.month;
        EXPECT_EQ(weekdayNumber(c.dayNumber), c.weekday) << c.date.year << "-" << c.date.month;
    }
}

TEST(CalendarTest, WeekdaysOfDayNumbersAtTheEndsOfTheIntRange) {
    // Weekdays of negative numbers keep counting backwards within 0..6: day -1 is the Friday
    // before 1600-01-01.
    EXPECT_EQ(weekdayNumber(std::numeric_limits<int>::max()), 0);
    EXPECT_EQ(weekdayNumber(std::numeric_limits<int>::min()), 4);
    EXPECT_EQ(weekdayNumber(-1), 5);
    // A shift past the last day number stops there.
    EXPECT_EQ(addDays(date(31, 12, 9999), std::numeric_limits<int>::max()),
              dateFromDayNumber(std::numeric_limits<int>::max()));
}

// Walks every day number from 1600-01-01 to 9999-12-31; ASSERT stops at the first failure so one
// bad day does not flood the output.
TEST(CalendarTest, DateFromDayNumberInvertsDayNumberOverTheWholeRange) {
    const int last = dayNumber(date(31, 12, 9999));
    DATETIME previous = dateFromDayNumber(0);
    ASSERT_EQ(previous, date(1, 1, 1600));
    for (int n = 1; n <= last; ++n) {
        const DATETIME current = dateFromDayNumber(n);
        ASSERT_TRUE(isValidDate(current)) << n;
        ASSERT_EQ(dayNumber(current), n);
        // Consecutive numbers are consecutive days.
        const bool nextDay = current.day == previous.day + 1 && current.month == previous.month;
        // Together with the day-number round trip, this rules out skipped or repeated days at
        // month ends.
        const bool nextMonth =
            current.day == 1 && previous.day == monthLength(previous.month, previous.year);
        ASSERT_TRUE(nextDay || nextMonth) << n;
        previous = current;
    }
    EXPECT_EQ(previous, date(31, 12, 9999));
}

// Any int is a day number: the ends of the range give proleptic dates, without overflowing on
// the way.
TEST(CalendarTest, DateFromDayNumberCoversTheWholeIntRange) {
    struct Case {
        int number;
        DATETIME date;
    };
    // Dates outside 1600..9999 are extended with the same calendar rules; -146097 is one full
    // 400-year cycle back, landing exactly on 1200-01-01.
    const Case cases[] = {
        {std::numeric_limits<int>::max(), date(11, 7, 5881210)},
        {std::numeric_limits<int>::max() - 1, date(10, 7, 5881210)},
        {std::numeric_limits<int>::min(), date(22, 6, -5878011)},
        {-1, date(31, 12, 1599)},
        {-146097, date(1, 1, 1200)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dateFromDayNumber(c.number), c.date) << c.number;
    }
}

TEST(CalendarTest, WeekdayBitsRunFromMondayToSunday) {
    // Bit 1 is Monday through bit 32 for Saturday, and Sunday, weekday 0, takes bit 64; weekdays
    // outside 0..6 give 0.
    const int expected[] = {64, 1, 2, 4, 8, 16, 32}; // Sunday first
    for (int weekday = 0; weekday < 7; ++weekday) {
        EXPECT_EQ(weekdayBit(weekday), expected[weekday]);
    }
    EXPECT_EQ(weekdayBit(7), 0);
    EXPECT_EQ(weekdayBit(-1), 0);
}

TEST(CalendarTest, AddingDaysRollsMonthsAndYearsAndKeepsTheTime) {
    DATETIME start = date(31, 12, 2023);
    start.hour = 13;
    start.minute = 14;
    start.second = 15;
    start.millisecond = 16;
    DATETIME expected = start;
    expected.day = 1;
    expected.month = 1;
    expected.year = 2024;
    // Only the date fields change; hour, minute, second and millisecond carry over untouched.
    EXPECT_EQ(addDays(start, 1), expected);

    EXPECT_EQ(addDays(date(28, 2, 2024), 1), date(29, 2, 2024));
    EXPECT_EQ(addDays(date(28, 2, 2023), 1), date(1, 3, 2023));
    EXPECT_EQ(addDays(date(1, 3, 2024), -1), date(29, 2, 2024));
    // 2024 is a leap year, so 366 days lead exactly to the same calendar day a year on.
    EXPECT_EQ(addDays(date(1, 1, 2024), 366), date(1, 1, 2025));
    EXPECT_EQ(addDays(date(5, 3, 2024), 0), date(5, 3, 2024));
}

} // namespace
} // namespace ravelin
