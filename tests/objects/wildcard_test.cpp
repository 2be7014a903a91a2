#include "objects/files/wildcard.h"
#include "platform/disk_name.h"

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
    const DiskName name("x");
    EXPECT_TRUE(matchPatternList(nullptr, "*.txt"));
    EXPECT_TRUE(matchPatternList(&name, "x"));
    // Lines are cut to 99 characters before they are matched.
    const std::string longName(99, 'a');
    EXPECT_TRUE(matchPatternList(longName, std::string(99, 'a') + "zzz"));
    EXPECT_TRUE(isBlankList(" \n\t"));
    EXPECT_FALSE(isBlankList("\n*"));
}

// Names on disk are matched by their characters where they are UTF-8 (one '?' per character,
// letters of the code page in any case) and by their bytes where they are not.
TEST(PatternList, NamesOnDiskMatchByCharactersOrElseBytes) {
    struct Case {
        const char* native;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "*.txt", true},
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "*.TXT", true},
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "??.txt", true},
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "?.txt", false},
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "??????.txt", false}, // not one per byte
        {"\xCE\xA9mega.txt", "?mega.*", true},
        {"\xC3\x84pfel.txt", "\xE4pfel.txt", true}, // UTF-8 capital, Windows-1252 small letter
        {"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87.txt", "za?\xF3??.txt", true},
        {"\xFF\xFE.txt", "*.txt", true},
        {"\xFF\xFE.txt", "\xFF*", true}, // no UTF-8: the bytes
        {"\xFF\xFE.txt", "??.txt", true},
        {"\xC0\xAE.txt", "?.txt", false}, // an overlong form is no UTF-8: two bytes
    };
    for (const Case& c : cases) {
        const DiskName name(c.native);
        EXPECT_EQ(matchPatternList(&name, c.pattern), c.matches) << c.native << " / " << c.pattern;
    }
}

} // namespace
} // namespace ravelin
