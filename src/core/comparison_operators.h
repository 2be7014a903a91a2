#pragma once

// The operators a condition applies to variables. Lists store the keyword; the dialog's lists
// carry the code, whose flag bits say whether the operator takes a value and whether the value
// names a second variable.

#include <span>
#include <string_view>

namespace ravelin {

namespace compare_op {
inline constexpr int kNone = 0; // "no comparison": such a line is not stored
inline constexpr int kEqual = 1;
inline constexpr int kNotEqual = 2;
inline constexpr int kGreater = 3;
inline constexpr int kGreaterOrEqual = 4;
inline constexpr int kLess = 5;
inline constexpr int kLessOrEqual = 6;
inline constexpr int kLeads = 7;
inline constexpr int kContains = 8;
inline constexpr int kRegExp = 11;
inline constexpr int kEmpty = 0x10009;
inline constexpr int kNotEmpty = 0x1000A;
inline constexpr int kEqualVariable = 0x80001;
inline constexpr int kNotEqualVariable = 0x80002;

// Set in the codes of operators that need no value.
inline constexpr int kTakesNoValue = 0x10000;
// Set in the codes of operators whose value names a second variable; without it the code is
// kEqual or kNotEqual.
inline constexpr int kAgainstVariable = 0x80000;
} // namespace compare_op

struct ComparisonOperator {
    std::string_view keyword; // as stored in a comparison list, e.g. "EQ"
    int code = compare_op::kNone;
    int stringId = 0;            // resource string of the dialog's entry
    std::string_view dialogText; // its German text (Windows-1252)
    std::string_view infoKey;    // "INFO" key of the line's description, e.g. "OpEQ"
};

// The operators with a keyword, in code order. Static data.
std::span<const ComparisonOperator> comparisonOperators();
// The entry whose keyword equals keyword exactly (letter case counts); null when none.
const ComparisonOperator* findComparisonOperator(std::string_view keyword);
// The entry with that code; null for kNone and unknown codes.
const ComparisonOperator* findComparisonOperator(int code);

} // namespace ravelin
