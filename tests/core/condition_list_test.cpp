/*
 * Checks condition lists, the text rules that pick a boolean from a variable store. `holds` passes
 * a list to `evaluateConditionList` with the fixture's store and regex matcher. The cases show
 * that lines split by a line feed must all hold, while groups split by a \x0B byte need only one
 * group to hold. `parseConditionLine` cuts each tab-separated field to its maximum length.
 * `describeConditionList` turns a list into readable text using catalogue keys under [INFO].
 */
#include "core/catalogue.h"
#include "core/condition_list.h"
#include "core/global_variables.h"
#include "core/regex_matcher.h"
#include "core/varlist.h"
#include "support/recording_user_interface.h"

#include <string>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

class ConditionListTest : public ::testing::Test {
protected:
    // The store is set up so each comparison below has something to meet. a and c hold the same
    // text, so EQV between them holds. blank holds only spaces for the EMPTY cases. multi holds a
    // line feed, which the REGEXP case depends on. n and d hold the same number as an Integer and
    // as a Double.
    ConditionListTest() {
        m_store.setText("a", "1");
        m_store.setText("b", "2");
        m_store.setText("c", "1");
        m_store.setText("blank", "   ");
        m_store.setText("multi", "first\nsecond");
        m_store.setInteger("n", 10);
        m_store.setDouble("d", 10.0);
    }

    // Every evaluation shares one store and one matcher, so the boxes from bad patterns add up on
    // m_ui across calls.
    bool holds(std::string_view list) { return evaluateConditionList(list, m_store, m_regex); }

    ManualClock m_clock{DATETIME{5, 3, 2024, 12, 0, 0, 0}};
    GlobalVariables m_globals{m_clock, SystemIdentity{}, {}};
    VARLIST m_store = m_globals.makeStore();
    RecordingUserInterface m_ui;
    // The matcher gets the recording interface, so a pattern that fails to compile leaves a box
    // there that the tests can count.
    RegexMatcher m_regex{&m_ui};
};

TEST_F(ConditionListTest, GroupsAndLines) {
    struct Case {
        std::string list;
        bool holds;
    };
    // An empty list, an empty group between \x0B bytes and an empty line count differently. An
    // empty line is false and so sinks its group. An empty group is passed over when another group
    // holds. An unknown keyword such as LIKE, or a missing operator, makes its line false. So does
    // a variable that does not exist, even for EMPTY. A value of only spaces counts as empty. The
    // pattern "t.s" matches "first\nsecond" only across its line feed, so REGEXP lets the dot
    // match a line feed.
    const Case cases[] = {
        {"", false},
        {"a\tEQ\t1", true},
        {"a\tEQ\t1\n", true}, // a closing line feed makes no empty line
        {"a\tEQ\t1\nb\tEQ\t2", true},
        {"a\tEQ\t1\nb\tEQ\t3", false},
        {"a\tEQ\t9\x0B"
         "b\tEQ\t2",
         true},
        {"a\tEQ\t9\x0B"
         "b\tEQ\t3",
         false},
        {"a\tEQ\t1\x0B\x0B", true}, // decided by the filled group alone
        {"\x0B\x0B", false},
        {"a\tEQ\t1\n\n", false}, // the second line feed closes an empty line, which is false
        {"a\tEQ\t1\n\nb\tEQ\t2", false},
        {"a\tEQ\t1\tstring", true}, // the type field is carried, not evaluated
        {"A\tEQ\t1", true},         // names are case-insensitive
        {"a\teq\t1", false},        // keywords are not
        {"a\tLIKE\t1", false},
        {"a", false},
        {"missing\tEQ\t", false},
        {"missing\tEMPTY", false},
        {"blank\tEMPTY", true},
        {"blank\tNEMPTY\t\tstring", false},
        {"n\tGT\t9", true},
        {"d\tEQ\t10", true},
        {"multi\tREGEXP\tt.s", true},
    };
    for (const Case& c : cases) {
        // The list is streamed with the failure, so a failing row names its own case.
        EXPECT_EQ(holds(c.list), c.holds) << c.list;
    }
}

// With EQV and NEV, the value field names a second variable. If that variable is missing, both
// forms are false rather than complements of each other. n (Integer 10) and d (Double 10.0)
// compare equal, so the comparison is across number types.
TEST_F(ConditionListTest, VariableFlagComparesWithTheVariableTheValueNames) {
    EXPECT_TRUE(holds("a\tEQV\tc"));
    EXPECT_FALSE(holds("a\tEQV\tb"));
    EXPECT_TRUE(holds("a\tNEV\tb"));
    EXPECT_FALSE(holds("a\tEQV\tnobody"));
    EXPECT_FALSE(holds("a\tNEV\tnobody"));
    EXPECT_TRUE(holds("n\tEQV\td"));
    EXPECT_FALSE(holds("a\tEQ\tc")); // without the flag the value is the literal "c"
}

// Sys.Date names are matched without case and read from the clock each time they are used. After
// the clock moves to 1 January 2025, the year and day follow at once. yyyymmdd yields the date
// with hyphens.
TEST_F(ConditionListTest, GlobalAndComputedVariablesTakeTheirCurrentValue) {
    EXPECT_TRUE(holds("Sys.Date.Year\tEQ\t2024"));
    EXPECT_TRUE(holds("sys.date.yyyymmdd\tEQ\t2024-03-05"));
    m_clock.set(DATETIME{1, 1, 2025, 0, 0, 0, 0});
    EXPECT_TRUE(holds("Sys.Date.Year\tEQ\t2025"));
    EXPECT_TRUE(holds("Sys.Date.Day\tEQ\t1"));
    EXPECT_FALSE(holds("Sys.Date.Day\tEQV\ta")); // an Integer never equals a Text
}

TEST_F(ConditionListTest, BadPatternMakesItsLineFalseAndLeavesOtherGroupsAlone) {
    // A pattern with an unclosed "(" cannot compile, so its line is false and a box is recorded.
    EXPECT_FALSE(holds("a\tREGEXP\t("));
    EXPECT_TRUE(holds("a\tREGEXP\t(\x0B"
                      "a\tEQ\t1"));
    // There are two boxes, one for each evaluation above with the bad pattern. The second
    // evaluation still holds because its other group, a EQ 1, is true.
    ASSERT_EQ(m_ui.boxes.size(), 2U);
    EXPECT_EQ(m_ui.boxes[1].key, "BadRegularExpression");
}

TEST(ConditionListParseTest, FieldsAreCutToTheirLongestLength) {
    // Each field is far longer than its limit: 300, 60 and 600 characters. The trailing "T" shows
    // that the type field is still found after the fields before it are cut.
    const std::string line =
        std::string(300, 'v') + "\t" + std::string(60, 'o') + "\t" + std::string(600, 'x') + "\tT";
    const ConditionLine fields = parseConditionLine(line);
    EXPECT_EQ(fields.variable.size(), kMaxConditionVariable);
    EXPECT_EQ(fields.op.size(), kMaxConditionOperator);
    EXPECT_EQ(fields.value.size(), kMaxConditionValue);
    EXPECT_EQ(fields.type, "T");

    // Fields left out at the end of a line come back as empty strings, not as an error.
    const ConditionLine missing = parseConditionLine("x\tEMPTY");
    EXPECT_EQ(missing.value, "");
    EXPECT_EQ(missing.type, "");
}

TEST(ConditionListDescribeTest, GroupsJoinWithOrAndLinesWithAnd) {
    // The catalogue supplies the words. OpIf begins the text, OpAnd joins lines, OpOr joins
    // groups, and each Op entry is a template. In a template %1 becomes the variable in braces and
    // %2 the value as written.
    const Catalogue catalogue = Catalogue::fromText("[INFO]\n"
                                                    "OpIf=wenn\n"
                                                    "OpOr=oder\n"
                                                    "OpAnd=und\n"
                                                    "OpEQ=%1 = %2\n"
                                                    "OpEQV=%1 gleich %2\n"
                                                    "OpIsEmpty=%1 leer\n");
    EXPECT_EQ(describeConditionList("a\tEQ\t1\nb\tEQV\tc\x0B"
                                    "e\tEMPTY",
                                    catalogue),
              "wenn {a} = 1 und {b} gleich {c} oder {e} leer");
    // A line with an unknown operator, and one whose variable is a single space, each describe as
    // empty text. The joining words stay, giving two spaces around the first "und". An empty list
    // yields only the OpIf word and its space.
    EXPECT_EQ(describeConditionList("a\tBAD\t1\n \tEQ\t1\nz\tEQ\t2", catalogue),
              "wenn  und  und {z} = 2");
    EXPECT_EQ(describeConditionList("", catalogue), "wenn ");
}

} // namespace
} // namespace ravelin
