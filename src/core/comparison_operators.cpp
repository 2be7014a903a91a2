/*
 * Holds the fixed table of condition operators and finds an entry by its stored keyword or by its
 * code, each by a linear scan. Each keyword and each code appears once, so either lookup finds at
 * most one entry.
 */
#include "core/comparison_operators.h"

#include <algorithm>

namespace ravelin {

namespace {

using namespace compare_op;

// Entries stay in code order, as comparisonOperators promises. The German literals are split after
// a hex escape so that the following letter is not read as another hex digit.
constexpr ComparisonOperator kOperators[] = {
    {"EQ", kEqual, 3350, "ist gleich", "OpEQ"},
    {"NE", kNotEqual, 3351, "ist ungleich", "OpNE"},
    {"GT", kGreater, 3352,
     "ist gr\xF6\xDF"
     "er als",
     "OpGT"},
    {"GE", kGreaterOrEqual, 3353,
     "ist gr\xF6\xDF"
     "er oder gleich",
     "OpGE"},
    {"LT", kLess, 3354, "ist kleiner als", "OpLT"},
    {"LE", kLessOrEqual, 3355, "ist kleiner oder gleich", "OpLE"},
    {"LEAD", kLeads, 3356, "beginnt mit", "OpBeginsWith"},
    {"CONT", kContains, 3357, "enth\xE4lt die Zeichenfolge", "OpContains"},
    {"REGEXP", kRegExp, 3361, "enth\xE4lt regul\xE4ren Ausdruck", "OpRegExp"},
    {"EMPTY", kEmpty, 3358, "ist leer", "OpIsEmpty"},
    {"NEMPTY", kNotEmpty, 3359, "ist nicht leer", "OpIsNotEmpty"},
    {"EQV", kEqualVariable, 3362, "ist gleich der Variablen", "OpEQV"},
    {"NEV", kNotEqualVariable, 3363, "ist ungleich der Variablen", "OpNEV"},
};

} // namespace

std::span<const ComparisonOperator> comparisonOperators() {
    return kOperators;
}

const ComparisonOperator* findComparisonOperator(std::string_view keyword) {
    // The keyword must match exactly: "eq" and "EQ " are not found.
    const auto* found = std::find_if(std::begin(kOperators), std::end(kOperators),
                                     [&](const auto& entry) { return entry.keyword == keyword; });
    return found == std::end(kOperators) ? nullptr : found;
}

const ComparisonOperator* findComparisonOperator(int code) {
    // No entry carries kNone, so that code returns null; a found pointer refers to static data and
    // stays valid.
    const auto* found = std::find_if(std::begin(kOperators), std::end(kOperators),
                                     [&](const auto& entry) { return entry.code == code; });
    return found == std::end(kOperators) ? nullptr : found;
}

} // namespace ravelin
