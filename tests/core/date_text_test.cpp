/*
 * Checks the text forms of DATETIME values. `formatDate`, `formatTime` and `formatDateTime` write
 * zero-padded fields. The `read` functions fill only the fields their text covers and leave the
 * rest of the target as it was. `formatTemplate` fills angle-bracket placeholders, and its "<>"
 * marker stops filling so a second call can fill the rest with another value. Weekday lists map
 * between bit sets and comma-separated day names.
 */
#include "core/calendar_arithmetic.h"
#include "core/date_text.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

TEST(DateTextTest, TextFormsArePadded) {
    // Year 987 is written with four digits, and every other field with two.
    const DATETIME value = makeDateTime(987, 3, 5, 8, 5, 9);
    EXPECT_EQ(formatDate(value), "0987-03-05");
    EXPECT_EQ(formatTime(value), "08:05:09");
    EXPECT_EQ(formatDateTime(value), "0987-03-05 08:05:09");
}

TEST(DateTextTest, ParsersReadSignedNumbersWithOneSeparatorEach) {
    struct Case {
        const char* text;
        DATETIME expected; // from a start of all 7s
    };
    // A start of all 7s shows which fields each parser writes and which it leaves alone.
    const DATETIME start{7, 7, 7, 7, 7, 7, 7};
    // A date position with no digits reads as 0, as the missing day in "2001-3" and the empty text
    // show. Only one separator is eaten between fields, so in "2001--5-6" the second hyphen is the
    // sign of the month, giving -5. A year too large for an int is held at 2147483647.
    const Case dates[] = {
        {"2001-03-05", {5, 3, 2001, 7, 7, 7, 7}},
        {"2001/3/5 10:11:12", {5, 3, 2001, 7, 7, 7, 7}},
        {"2001-3", {0, 3, 2001, 7, 7, 7, 7}},
        {"", {0, 0, 0, 7, 7, 7, 7}},
        {"2001--5-6", {6, -5, 2001, 7, 7, 7, 7}},
        {"2001-xx-6", {0, 0, 2001, 7, 7, 7, 7}}, // "x" is a position without digits
        {"99999999999-1-1", {1, 1, 2147483647, 7, 7, 7, 7}},
    };
    for (const Case& c : dates) {
        DATETIME value = start;
        readDate(c.text, value);
        EXPECT_EQ(value, c.expected) << c.text;
    }
    DATETIME time = start;
    readTime("23:59", time);
    // readTime sets the seconds and the last field to 0 when the text leaves them out, but leaves
    // the date fields at 7.
    EXPECT_EQ(time, (DATETIME{7, 7, 7, 23, 59, 0, 0}));
    DATETIME both = start;
    readDateTime("2001-03-05 08:09:10", both);
    EXPECT_EQ(both, makeDateTime(2001, 3, 5, 8, 9, 10, 0));
    // A formatted value read back gives the same value, so the two forms round-trip.
    readDateTime(formatDateTime(makeDateTime(1600, 12, 31, 0, 0, 1)), both);
    EXPECT_EQ(both, makeDateTime(1600, 12, 31, 0, 0, 1));
}

TEST(DateTextTest, TemplateFormatterFillsPlaceholders) {
    struct Case {
        const char* text;
        DATETIME value;
        const char* expected;
    };
    const DATETIME afternoon = makeDateTime(2005, 3, 5, 13, 7, 9);
    // hh is the 12-hour form. Hour 0 is written as 12 with am, hour 12 as 12 with PM, and 11:59
    // stays 11 with AM. pm and PM choose the letter case. Unknown names are left as written. A "<"
    // with no ">" after it is kept literally. After "<>" the rest is copied unfilled, which is why
    // "<><d>" leaves "<d>".
    const Case cases[] = {
        {"<dd>.<MM>.<yy> <d>/<M>/<yyyy>", afternoon, "05.03.05 5/3/2005"},
        {"<HH>:<mm>:<ss> <hh><pm> <PM>", afternoon, "13:07:09 01pm PM"},
        {"<hh><pm>", makeDateTime(2000, 1, 1, 0, 30, 0), "12am"},
        {"<hh><PM>", makeDateTime(2000, 1, 1, 12, 0, 0), "12PM"},
        {"<hh><PM>", makeDateTime(2000, 1, 1, 11, 59, 0), "11AM"},
        {"<xyz> <DD>", afternoon, "<xyz> <DD>"},
        {"a < b <d>", afternoon, "a < b <d>"}, // the name reaches to the first ">"
        {"<d> < 7", afternoon, "5 < 7"},
        {"x<d>", afternoon, "x5"},
        {"<d><>", afternoon, "5"},
        {"<><d>", afternoon, "<d>"},
        {"", afternoon, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatTemplate(c.text, c.value), c.expected) << c.text;
    }
    // A placeholder name of 200 characters is still only an unknown name and is copied whole.
    const std::string longName = "<" + std::string(200, 'x') + "> <d>";
    EXPECT_EQ(formatTemplate(longName, afternoon), "<" + std::string(200, 'x') + "> 5");
}

TEST(DateTextTest, TemplateFormatterFillsTwoRecordsAroundTheSeparator) {
    // The first call fills up to "<>" and leaves the second half as a template, so a second call
    // fills it from another date. The first half, already filled, has no placeholders left.
    const std::string once =
        formatTemplate("<d>.<M>.<yyyy> <>- <dd>.<MM>.<yy>", makeDateTime(2001, 3, 5));
    EXPECT_EQ(once, "5.3.2001 - <dd>.<MM>.<yy>");
    EXPECT_EQ(formatTemplate(once, makeDateTime(2002, 4, 7)), "5.3.2001 - 07.04.02");
}

TEST(DateTextTest, WeekdayListsAreWrittenByNameAndReadWithoutCase) {
    // The bits the tests show are Monday 1, Friday 16 and Sunday 64. Names are written in
    // alphabetical order, not in week order.
    EXPECT_EQ(formatWeekdayList(1 | 16), "Friday,Monday");
    EXPECT_EQ(formatWeekdayList(0), "");
    EXPECT_EQ(formatWeekdayList(127), "Friday,Monday,Saturday,Sunday,Thursday,Tuesday,Wednesday");
    // Parsing ignores case, unknown names such as Funday, repeated names and empty items between
    // commas.
    EXPECT_EQ(parseWeekdayList("friday,MONDAY,Funday"), 17);
    EXPECT_EQ(parseWeekdayList("Monday,Monday"), 1);
    EXPECT_EQ(parseWeekdayList(",,Sunday,"), 64);
    EXPECT_EQ(parseWeekdayList(""), 0);
    // Formatting and then parsing each of the 128 seven-bit sets gives back the same bits.
    for (int bits = 0; bits < 128; ++bits) {
        EXPECT_EQ(parseWeekdayList(formatWeekdayList(bits)), bits);
    }
}

} // namespace
} // namespace ravelin
