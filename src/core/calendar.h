#pragma once

// The calendar rules every schedule and every date variable shares. Dates are Gregorian from
// 1 January 1600 on; day numbers count days since that date.

#include "core/clock.h"

namespace ravelin {

// True for a Gregorian leap year (divisible by 4, and by 400 when divisible by 100).
bool isLeapYear(int year);

// Days in the month (1 to 12) of year; 30 for a month number outside 1 to 12.
int monthLength(int month, int year);

// Year 1600 to 9999, month 1 to 12, day within the month.
bool isValidDate(const DATETIME& value);
// Hour 0 to 23, minute and second 0 to 59, millisecond 0 to 999.
bool isValidTime(const DATETIME& value);

// Days since 1 January 1600 (day 0); 0 for a date that is not valid.
int dayNumber(const DATETIME& value);

// The date of a day number, at midnight. Day numbers outside the valid years still give the
// proleptic Gregorian date.
DATETIME dateFromDayNumber(int dayNumber);

// 0 Sunday, 1 Monday ... 6 Saturday.
int weekdayNumber(int dayNumber);
// Monday 1, Tuesday 2, Wednesday 4 ... Saturday 32, Sunday 64, from a weekday number; 0 for a
// number outside 0 to 6.
int weekdayBit(int weekdayNumber);

// The same time of day, days later (or earlier for a negative count). An invalid date counts
// as day 0.
DATETIME addDays(const DATETIME& value, int days);

} // namespace ravelin
