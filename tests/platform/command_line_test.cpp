/*
 * Checks splitCommandLine, which splits on spaces and tabs and joins quoted and unquoted parts
 * that touch into one argument. A backslash escapes any character outside quotes, but inside
 * double quotes only \" and \\; single quotes take everything as it stands. $, ~, globs,
 * backquotes and shell operators stay as plain text, and a quote left open gives no value.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

using Arguments = std::vector<std::string>;

struct SplitCase {
    const char* text;
    Arguments arguments;
};

class SplitCommandLine : public ::testing::TestWithParam<SplitCase> {};

// Asserting first means the result is dereferenced only when the split succeeded.
TEST_P(SplitCommandLine, SplitsLikeAShellWithoutExpanding) {
    const std::optional<Arguments> arguments = splitCommandLine(GetParam().text);
    ASSERT_TRUE(arguments) << GetParam().text;
    EXPECT_EQ(*arguments, GetParam().arguments) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLine,
    ::testing::Values(SplitCase{"", {}}, SplitCase{" \t ", {}},
                      SplitCase{"  -a   b\tc ", {"-a", "b", "c"}},
                      SplitCase{R"("a b" 'c d')", {"a b", "c d"}},
                      SplitCase{R"(x"y z"'w')", {"xy zw"}}, SplitCase{R"("" '' "")", {"", "", ""}},
                      SplitCase{R"(a\ b \"q\" \\)", {"a b", "\"q\"", "\\"}},
                      SplitCase{R"("say \"hi\" \\ \n" 'no \" escape')",
                                {R"(say "hi" \ \n)", R"(no \" escape)"}},
                      SplitCase{R"($HOME ~ *.txt `id` $(id) ;|&)",
                                {"$HOME", "~", "*.txt", "`id`", "$(id)", ";|&"}},
                      SplitCase{"C:\\\\temp trailing\\", {"C:\\temp", "trailing\\"}}));

// In "a\" the escaped quote leaves the double quote open. In 'it''s the second ' opens a new
// single-quoted part that never closes.
TEST(SplitCommandLineErrors, AQuoteLeftOpenIsRefused) {
    for (const char* text : {R"(a "b c)", "a 'b", R"("a\")", R"('it''s)"}) {
        EXPECT_FALSE(splitCommandLine(text)) << text;
    }
}

} // namespace
} // namespace ravelin
