/*
 * Evaluates one comparison of a variable, against a literal value or against a second variable,
 * choosing the rules by the variable's data type. Text takes every operator, and a blank search
 * text leads or is contained in any text. Binary compares raw bytes, and there an empty value is
 * never contained. Integer and Double parse the literal and share relationHolds with Text's order
 * operators. A code that does not fit the type ends in false rather than an error.
 */
#include "core/comparison.h"

#include "core/comparison_operators.h"
#include "core/regex_matcher.h"
#include "core/variable.h"

#include <algorithm>
#include <compare>
#include <string>

namespace ravelin {

namespace {

using namespace compare_op;

// The equality and order operators on an already computed ordering; false for the others.
bool relationHolds(int code, std::partial_ordering order) {
    // An unordered result, such as a NaN on either side, fails every case here except kNotEqual,
    // because != is true for unordered.
    switch (code) {
    case kEqual:
        return order == 0;
    case kNotEqual:
        return order != 0;
    case kGreater:
        return order > 0;
    case kGreaterOrEqual:
        return order >= 0;
    case kLess:
        return order < 0;
    case kLessOrEqual:
        return order <= 0;
    default:
        return false;
    }
}

bool compareText(std::string_view text, int code, std::string_view value, RegexMatcher& regex) {
    switch (code) {
    case kLeads:
        // A blank value, meaning empty or only bytes 1 to 32, counts as leading any text and as
        // contained in it.
        return isBlankText(value) || text.starts_with(value);
    case kContains:
        return isBlankText(value) || text.find(value) != std::string_view::npos;
    case kRegExp:
        return regex.search(value, text);
    case kEmpty:
        return isBlankText(text);
    case kNotEmpty:
        return !isBlankText(text);
    // kEmpty and kNotEmpty are handled above, so only the six relation codes can hold here; any
    // other code gives false in relationHolds.
    default:
        // string_view orders its bytes as unsigned, so umlauts sort after ASCII letters.
        return relationHolds(code, text <=> value);
    }
}

bool compareBinary(std::string_view data, int code, std::string_view value, RegexMatcher& regex) {
    switch (code) {
    case kEqual:
        return data == value;
    case kNotEqual:
        return data != value;
    case kLeads:
        return data.starts_with(value);
    case kContains:
        // An empty value is never contained, although under kLeads it always matches as a prefix.
        return !value.empty() && data.find(value) != std::string_view::npos;
    case kRegExp:
        return regex.search(value, data);
    case kEmpty:
        return data.empty();
    case kNotEmpty:
        return !data.empty();
    default:
        return false;
    }
}

bool holdsBytes(DataType type) {
    return type == DataType::Text || type == DataType::Binary;
}

bool holdsNumber(DataType type) {
    return type == DataType::Integer || type == DataType::Double;
}

} // namespace

// A zero byte makes text non-blank; for example "\t \n" is blank, but "a" is not.
bool isBlankText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 1 && byte <= 32;
    });
}

bool compareWithValue(const VARIABLE& variable, int code, std::string_view value,
                      RegexMatcher& regex) {
    switch (variable.type()) {
    case DataType::Text:
        return compareText(variable.valueBytes(), code, value, regex);
    case DataType::Binary:
        return compareBinary(variable.valueBytes(), code, value, regex);
    case DataType::Integer:
        return relationHolds(code, variable.number() <=> parseDecimal(value));
    case DataType::Double:
        return relationHolds(code, variable.real() <=> parseReal(value));
    case DataType::None:
        break;
    }
    return false;
}

bool compareVariables(const VARIABLE& first, int equalityCode, const VARIABLE& second) {
    // Only the two equality codes apply; the condition list strips kAgainstVariable before it
    // calls here.
    if (equalityCode != kEqual && equalityCode != kNotEqual) {
        return false;
    }
    bool equal = false;
    // Text and Binary compare with each other byte for byte, so Text "AB" equals Binary bytes
    // "AB".
    if (holdsBytes(first.type()) && holdsBytes(second.type())) {
        equal = first.valueBytes() == second.valueBytes();
    } else if (first.type() == DataType::Integer && second.type() == DataType::Integer) {
        equal = first.number() == second.number();
    } else if (holdsNumber(first.type()) && holdsNumber(second.type())) {
        equal = first.real() == second.real();
    } else {
        // Bytes against a number, or any None, gives false even under kNotEqual.
        return false;
    }
    return equalityCode == kEqual ? equal : !equal;
}

} // namespace ravelin
