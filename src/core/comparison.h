#pragma once

// How one variable compares with a literal value or with a second variable. Which operators apply
// depends on the variable's type; a combination that does not apply is false, never an error, so
// that a condition always decides.

#include <string_view>

namespace ravelin {

class RegexMatcher;
class VARIABLE;

// True when variable holds under the operator code (one without compare_op::kAgainstVariable)
// against value. The variable must carry its current value (a computed one refreshed). Text and
// Binary take every operator, Integer and Double only the equality and order operators (value
// read as a decimal number), a variable without value none. regex runs the "REGEXP" searches and
// reports bad patterns.
bool compareWithValue(const VARIABLE& variable, int code, std::string_view value,
                      RegexMatcher& regex);

// True when the two variables are equal (equalityCode compare_op::kEqual) or not equal
// (compare_op::kNotEqual). Text and Binary compare their bytes with each other, Integer and Double
// their numbers (as doubles when either is a Double); any other pairing, or another code, is
// false whatever the values, "not equal" included.
bool compareVariables(const VARIABLE& first, int equalityCode, const VARIABLE& second);

// True when text is empty or holds only bytes 1 to 32.
bool isBlankText(std::string_view text);

} // namespace ravelin
