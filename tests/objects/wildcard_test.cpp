#include "objects/files/wildcard.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

struct WildcardCase {
    const char* name;
    const char* pattern;
    bool exact;
    bool matches;
};

class WildcardMatch : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardMatch, AnswersAsTheNoBacktrackRuleSays) {
    const WildcardCase& c = GetParam();
    EXPECT_EQ(matchWildcard(std::string_view(c.name), std::string_view(c.pattern), c.exact),
              c.matches)
        << c.name << " / " << c.pattern << (c.exact ? " exact" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardMatch,
    ::testing::Values(
        // The star jumps to the last occurrence of the next character.
        WildcardCase{"a.b.txt", "*.txt", false, true},
        WildcardCase{"a.txt.bak", "*.t*", false, false}, // no backtracking
        WildcardCase{"A.TXT", "*.txt", false, true},     // letters ignore case
        WildcardCase{"txt", "*.txt", false, false},
        WildcardCase{"x.bak.txt", "*.bak", false, false},
        // Leniency for a rest of "*" or ".*" only without the exact flag.
        WildcardCase{"README", "*.*", false, true}, WildcardCase{"README", "*.*", true, false},
        WildcardCase{"data", "data.*", false, true}, WildcardCase{"data", "data*", false, true},
        WildcardCase{"data", "data.x", false, false}, WildcardCase{"abc", "a?c", false, true},
        WildcardCase{"ac", "a?c", false, false},
        WildcardCase{"report.txt", "report.txt", true, true},
        WildcardCase{"REPORT.TXT", "report.txt", true, true},
        WildcardCase{"report.txt2", "report.txt", false, false},
        WildcardCase{"report.txt", "report*.txt", true, true}, // the star may take nothing
        WildcardCase{"\xC4pfel", "\xE4pfel", false, true},     // Windows-1252 umlauts fold too
        WildcardCase{"a*b", "a\\*b", false, false}, WildcardCase{"", "*", false, true},
        WildcardCase{"x", "", false, false}));

TEST(Wildcard, AbsentNameOrPatternMatches) {
    EXPECT_TRUE(matchWildcard(nullptr, "*.txt", true));
    EXPECT_TRUE(matchWildcard("a", nullptr, true));
}

TEST(PatternList, FirstMatchingLineAnswersAndEmptyLinesMatchNothing) {
    EXPECT_TRUE(matchPatternList("b.log", "*.txt\n*.log"));
    EXPECT_FALSE(matchPatternList("b.dat", "*.txt\n*.log\n"));
    EXPECT_FALSE(matchPatternList("", "\n"));
    const std::string name = "x";
    EXPECT_TRUE(matchPatternList(nullptr, "*.txt"));
    EXPECT_TRUE(matchPatternList(&name, "x"));
    // Lines are cut to 99 characters before they are matched.
    const std::string longName(99, 'a');
    EXPECT_TRUE(matchPatternList(longName, std::string(99, 'a') + "zzz"));
    EXPECT_TRUE(isBlankList(" \n\t"));
    EXPECT_FALSE(isBlankList("\n*"));
}

} // namespace
} // namespace ravelin
