/*
 * Checks the comparison operators used on variables: the operator table with its keywords and flag
 * bits, comparing one variable against a literal value for each variable type, the byte-wise
 * regular-expression matcher with its pattern cache and error reporting, and comparing two
 * variables with each other. The helpers build text, integer, double and byte variables; a
 * VARIABLE with no setter call stands for a variable without a value. Value comparisons run
 * through a RegexMatcher wired to a recording user interface, which lets tests assert that no
 * message box appeared. Parameterized suites list cases per variable type so a failure names the
 * variable, operator and value.
 */
#include "core/comparison.h"
#include "core/comparison_operators.h"
#include "core/regex_matcher.h"
#include "core/variable.h"
#include "support/recording_user_interface.h"

#include <string>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

using namespace std::string_literals;

VARIABLE text(std::string_view value) {
    VARIABLE variable("T");
    variable.setText(value);
    return variable;
}

VARIABLE integer(std::int32_t value) {
    VARIABLE variable("I");
    variable.setInteger(value);
    return variable;
}

VARIABLE real(double value) {
    VARIABLE variable("D");
    variable.setDouble(value);
    return variable;
}

VARIABLE binary(std::string_view value) {
    VARIABLE variable("B");
    variable.setBytes(value);
    return variable;
}

TEST(ComparisonOperatorTest, KeywordsMatchExactlyAndCodesCarryTheirFlags) {
    ASSERT_NE(findComparisonOperator("EQ"), nullptr);
    // Keyword lookup is case-sensitive, and neither an empty keyword nor the kNone code finds an
    // operator.
    EXPECT_EQ(findComparisonOperator("eq"), nullptr);
    EXPECT_EQ(findComparisonOperator(""), nullptr);
    EXPECT_EQ(findComparisonOperator(compare_op::kNone), nullptr);
    for (const ComparisonOperator& op : comparisonOperators()) {
        EXPECT_EQ(findComparisonOperator(op.keyword), &op);
        EXPECT_EQ(findComparisonOperator(op.code), &op);
        const bool noValue = op.keyword == "EMPTY" || op.keyword == "NEMPTY";
        // Only EMPTY and NEMPTY carry kTakesNoValue, and kAgainstVariable appears only on equal or
        // not-equal operators.
        EXPECT_EQ((op.code & compare_op::kTakesNoValue) != 0, noValue) << op.keyword;
        if ((op.code & compare_op::kAgainstVariable) != 0) {
            const int plain = op.code & ~compare_op::kAgainstVariable;
            EXPECT_TRUE(plain == compare_op::kEqual || plain == compare_op::kNotEqual);
        }
    }
    // These two exact codes fail the test if the flag constants or the table's numbering change.
    EXPECT_EQ(findComparisonOperator("EQV")->code, 0x80001);
    EXPECT_EQ(findComparisonOperator("NEMPTY")->code, 0x1000A);
}

struct ValueCase {
    VARIABLE variable;
    std::string_view op;
    std::string value;
    bool holds;
};

class CompareWithValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CompareWithValueTest, Holds) {
    const ValueCase& c = GetParam();
    RecordingUserInterface ui;
    RegexMatcher regex(&ui);
    const ComparisonOperator* op = findComparisonOperator(c.op);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(compareWithValue(c.variable, op->code, c.value, regex), c.holds)
        << c.variable.text() << " " << c.op << " '" << c.value << "'";
    // Valid patterns must not produce a message box, only bad ones do.
    EXPECT_TRUE(ui.boxes.empty());
}

// Text compares case-sensitively by bytes; LEAD and CONT accept an empty value, and LEAD also one
// of only blanks; an empty REGEXP matches; EMPTY holds for text made only of blanks, tabs or line
// breaks.
INSTANTIATE_TEST_SUITE_P(
    Text, CompareWithValueTest,
    ::testing::Values(
        ValueCase{text("abc"), "EQ", "abc", true}, ValueCase{text("abc"), "EQ", "ABC", false},
        ValueCase{text("abc"), "NE", "abd", true}, ValueCase{text("abc"), "NE", "abc", false},
        ValueCase{text("abc"), "GT", "abb", true}, ValueCase{text("abc"), "GT", "abc", false},
        ValueCase{text("abc"), "GE", "abc", true}, ValueCase{text("abc"), "LT", "abd", true},
        ValueCase{text("abc"), "LE", "abb", false}, ValueCase{text("abc"), "LT", "abcd", true},
        // Bytes order as unsigned: an umlaut sorts after every ASCII letter.
        ValueCase{text("\xE4"), "GT", "z", true}, ValueCase{text("\xE4"), "LT", "z", false},
        ValueCase{text("abc"), "LEAD", "", true}, ValueCase{text("abc"), "LEAD", "  ", true},
        ValueCase{text("abc"), "LEAD", "ab", true}, ValueCase{text("abc"), "LEAD", "b", false},
        ValueCase{text("abc"), "CONT", "", true}, ValueCase{text("abc"), "CONT", "bc", true},
        ValueCase{text("abc"), "CONT", "x", false}, ValueCase{text("abc"), "REGEXP", "b.c", false},
        ValueCase{text("abc"), "REGEXP", "^a", true}, ValueCase{text("abc"), "REGEXP", "", true},
        ValueCase{text("abc"), "EMPTY", "", false}, ValueCase{text("abc"), "NEMPTY", "", true},
        ValueCase{text("   "), "EMPTY", "", true}, ValueCase{text("   "), "NEMPTY", "", false},
        ValueCase{text("\t\r\n"), "EMPTY", "", true}, ValueCase{text(""), "EMPTY", "", true},
        ValueCase{text(" x "), "EMPTY", "", false}));

// The value is read as a number from its leading blanks, sign and digits, ignoring trailing junk,
// so "abc" and "" read as 0; LEAD, CONT, REGEXP, EMPTY and NEMPTY never hold for integers.
INSTANTIATE_TEST_SUITE_P(
    Integer, CompareWithValueTest,
    ::testing::Values(
        ValueCase{integer(10), "GT", "9", true}, ValueCase{integer(10), "EQ", " 10", true},
        ValueCase{integer(10), "EQ", "10abc", true}, ValueCase{integer(10), "EQ", "abc", false},
        ValueCase{integer(0), "EQ", "", true}, ValueCase{integer(10), "GE", "+10", true},
        ValueCase{integer(-3), "LT", "-2", true}, ValueCase{integer(10), "LE", "9", false},
        ValueCase{integer(10), "NE", "10", false}, ValueCase{integer(10), "LEAD", "1", false},
        ValueCase{integer(10), "CONT", "1", false}, ValueCase{integer(10), "REGEXP", "1", false},
        ValueCase{integer(10), "EMPTY", "", false}, ValueCase{integer(10), "NEMPTY", "", false}));

// Doubles are read like integers, with exponents allowed, and the text-only operators never hold
// for them either.
INSTANTIATE_TEST_SUITE_P(
    Double, CompareWithValueTest,
    ::testing::Values(
        ValueCase{real(2.5), "EQ", "2.5", true}, ValueCase{real(2.5), "EQ", " +2.50", true},
        ValueCase{real(2.5), "GT", "2.4x", true}, ValueCase{real(2.5), "LT", "1e1", true},
        ValueCase{real(2.5), "NE", "2,5", true}, // reading stops at the comma: 2
        ValueCase{real(-0.5), "LE", "-0.5", true}, ValueCase{real(2.5), "GE", "3", false},
        ValueCase{real(2.5), "LEAD", "2", false}, ValueCase{real(2.5), "CONT", "", false},
        ValueCase{real(2.5), "REGEXP", ".", false}, ValueCase{real(2.5), "EMPTY", "", false},
        ValueCase{real(2.5), "NEMPTY", "", false}));

// Byte values compare with embedded zero bytes and their full length; GT and LT never hold; an
// empty value matches with LEAD but never with CONT; EMPTY looks only at the length.
INSTANTIATE_TEST_SUITE_P(
    Binary, CompareWithValueTest,
    ::testing::Values(
        ValueCase{binary("a\0b"s), "EQ", "a\0b"s, true},
        ValueCase{binary("a\0b"s), "EQ", "a", false}, ValueCase{binary("ab"), "NE", "abc", true},
        ValueCase{binary("ab"), "GT", "", false}, ValueCase{binary("ab"), "LT", "b", false},
        ValueCase{binary("a\0b"s), "LEAD", "a", true}, ValueCase{binary("a"), "LEAD", "ab", false},
        ValueCase{binary("a\0b"s), "CONT", "b", true}, ValueCase{binary("ab"), "CONT", "", false},
        ValueCase{binary("a\0b"s), "REGEXP", "a.b", true}, // the search sees the zero byte
        ValueCase{binary("a\0b"s), "REGEXP", "^b", false},
        ValueCase{binary("ab"), "EMPTY", "", false}, ValueCase{binary("ab"), "NEMPTY", "", true},
        ValueCase{binary(""), "EMPTY", "", true}, ValueCase{binary(""), "NEMPTY", "", false},
        ValueCase{binary(""), "CONT", "", false}, ValueCase{binary(""), "LEAD", "", true},
        ValueCase{binary(""), "EQ", "", true}));

// A variable without a value fails every operator, EMPTY and NEMPTY included.
INSTANTIATE_TEST_SUITE_P(NoValue, CompareWithValueTest,
                         ::testing::Values(ValueCase{VARIABLE("N"), "EMPTY", "", false},
                                           ValueCase{VARIABLE("N"), "NEMPTY", "", false},
                                           ValueCase{VARIABLE("N"), "EQ", "", false},
                                           ValueCase{VARIABLE("N"), "LEAD", "", false}));

TEST(RegexMatcherTest, DotMatchesLineBreaksButAnchorsStayAtTheStart) {
    RegexMatcher regex;
    // The dot matches a line break, so "1.line" spans the two lines.
    EXPECT_TRUE(regex.search("1.line", "line1\nline2"));
    EXPECT_TRUE(regex.search("^line1.*2$", "line1\nline2"));
    // ^ anchors only at the start of the whole text, never after a line break.
    EXPECT_FALSE(regex.search("^line2", "line1\nline2"));
    EXPECT_TRUE(regex.search("\xE4+", "B\xE4\xE4r")); // bytes, not UTF-8
    // Matching is case-sensitive.
    EXPECT_FALSE(regex.search("A", "a"));
}

TEST(RegexMatcherTest, MatchWithManyGroupsCountsAsMatch) {
    RegexMatcher regex;
    // Twelve capture groups still count as a plain match.
    EXPECT_TRUE(regex.search("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", "abcdefghijkl"));
}

TEST(RegexMatcherTest, CachedPatternsGiveTheSameAnswersWhenTheCacheOverflows) {
    RegexMatcher regex;
    for (int round = 0; round < 2; ++round) {
        // kMaxCachedPatterns + 3 distinct patterns force evictions, and the second round
        // recompiles evicted ones, which must answer as before.
        for (std::size_t i = 0; i < RegexMatcher::kMaxCachedPatterns + 3; ++i) {
            const std::string pattern = "^x{" + std::to_string(i) + "}$";
            EXPECT_TRUE(regex.search(pattern, std::string(i, 'x')));
            EXPECT_FALSE(regex.search(pattern, std::string(i + 1, 'x')));
        }
    }
}

TEST(RegexMatcherTest, BadPatternIsFalseAndReportedAtEverySearch) {
    RecordingUserInterface ui;
    RegexMatcher regex(&ui);
    EXPECT_FALSE(regex.search("(", "("));
    EXPECT_FALSE(regex.search("(", "("));
    // The bad pattern is reported again on the second search, so a failed compile is not cached
    // silently.
    ASSERT_EQ(ui.boxes.size(), 2U);
    EXPECT_EQ(ui.boxes[0].key, "BadRegularExpression");
    EXPECT_EQ(ui.boxes[0].kind, BoxKind::Error);

    RegexMatcher silent; // without a user interface the line is still false
    EXPECT_FALSE(silent.search("[", "["));
}

struct VariablesCase {
    VARIABLE first;
    int code;
    VARIABLE second;
    bool holds;
};

TEST(CompareVariablesTest, TypePairsDecideWhetherValuesCount) {
    using compare_op::kEqual;
    using compare_op::kNotEqual;
    // An integer and a double compare as doubles in either order; text and bytes compare by bytes
    // in either order, and a trailing zero byte makes "a\0" differ from "a"; variables without
    // values fail both codes; an operator other than equal or not equal never holds.
    const VariablesCase cases[] = {
        {integer(3), kEqual, real(3.0), true},
        {real(3.0), kEqual, integer(3), true},
        {real(2.5), kEqual, integer(2), false}, // as doubles, not truncated
        {integer(3), kNotEqual, integer(4), true},
        {integer(3), kEqual, integer(3), true},
        {real(0.1), kEqual, real(0.1), true},
        {text("3"), kEqual, integer(3), false},
        {text("3"), kNotEqual, integer(3), false}, // unrelated types are never "not equal"
        {integer(3), kNotEqual, text("x"), false},
        {real(1.0), kEqual, text("1"), false},
        {text("ab"), kEqual, text("ab"), true},
        {text("ab"), kEqual, text("AB"), false},
        {text("ab"), kNotEqual, text("AB"), true},
        {text("ab"), kEqual, binary("ab"), true},
        {binary("ab"), kEqual, text("ab"), true},
        {binary("a\0"s), kEqual, text("a"), false},
        {binary("a\0"s), kEqual, binary("a\0"s), true},
        {binary("1"), kEqual, integer(1), false},
        {VARIABLE("N"), kEqual, VARIABLE("M"), false},
        {VARIABLE("N"), kNotEqual, text(""), false},
        {integer(3), compare_op::kGreater, integer(1), false},
    };
    for (const VariablesCase& c : cases) {
        EXPECT_EQ(compareVariables(c.first, c.code, c.second), c.holds)
            << c.first.text() << " " << c.code << " " << c.second.text();
    }
}

} // namespace
} // namespace ravelin
