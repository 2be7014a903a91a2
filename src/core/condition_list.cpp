/*
 * Parses, evaluates and describes stored condition lists. Groups are split by
 * kConditionGroupSeparator, lines within a group by newlines, and each line holds the
 * tab-separated fields variable, operator, value and type. A list holds when every line of at
 * least one group holds, an OR of ANDs. describeConditionList renders the same structure with the
 * catalogue's "OpAnd" and "OpOr" words.
 */
#include "core/condition_list.h"

#include "core/catalogue.h"
#include "core/comparison.h"
#include "core/comparison_operators.h"
#include "core/property_table.h"
#include "core/varlist.h"

#include <algorithm>

namespace ravelin {

namespace {

// The text up to the next separator; consumes it from rest.
std::string_view takeUntil(std::string_view& rest, char separator) {
    // Without a separator, the whole rest is the field and rest becomes empty; for example "a\tb"
    // yields "a" and leaves "b".
    const std::size_t end = rest.find(separator);
    const std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return field;
}

std::vector<std::string_view> splitLines(std::string_view group) {
    std::vector<std::string_view> lines;
    // A trailing newline adds no line, but "a\n\nb" yields an empty middle line.
    while (!group.empty()) {
        lines.push_back(takeUntil(group, '\n'));
    }
    return lines;
}

std::string inBraces(std::string_view name) {
    return "{" + std::string(name) + "}";
}

std::string describeLine(std::string_view line, const Catalogue& catalogue) {
    const ConditionLine fields = parseConditionLine(line);
    const ComparisonOperator* op = findComparisonOperator(fields.op);
    // An unknown operator or a blank variable describes as nothing, leaving only the joining words
    // around it.
    if (op == nullptr || isBlankText(fields.variable)) {
        return {};
    }
    const bool againstVariable = (op->code & compare_op::kAgainstVariable) != 0;
    // %1 is the variable in braces; %2 is the value, also in braces when it names a second
    // variable.
    return catalogue.text("INFO", op->infoKey,
                          {inBraces(fields.variable),
                           againstVariable ? inBraces(fields.value) : std::string(fields.value)});
}

template <class Items, class Describe>
std::string joined(const Items& items, const std::string& separator, Describe describe) {
    std::string text;
    for (const auto& item : items) {
        // The address test picks out the first item, so no separator comes before it.
        if (&item != &items.front()) {
            text += separator;
        }
        text += describe(item);
    }
    return text;
}

} // namespace

ConditionLine parseConditionLine(std::string_view line) {
    ConditionLine fields;
    // Missing fields stay empty and fields after the fourth are ignored; only the first three are
    // cut to their limits.
    fields.variable = cutText(takeUntil(line, '\t'), kMaxConditionVariable);
    fields.op = cutText(takeUntil(line, '\t'), kMaxConditionOperator);
    fields.value = cutText(takeUntil(line, '\t'), kMaxConditionValue);
    fields.type = takeUntil(line, '\t');
    return fields;
}

std::vector<std::vector<std::string_view>> splitConditionList(std::string_view list) {
    std::vector<std::vector<std::string_view>> groups;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = list.find(kConditionGroupSeparator, start);
        // On npos, end - start wraps, so substr takes the rest. An empty list gives one empty
        // group, and a trailing separator gives a final empty group.
        groups.push_back(splitLines(list.substr(start, end - start)));
        if (end == std::string_view::npos) {
            return groups;
        }
        start = end + 1;
    }
}

bool evaluateConditionLine(std::string_view line, const VARLIST& variables, RegexMatcher& regex) {
    const ConditionLine fields = parseConditionLine(line);
    const ComparisonOperator* op = findComparisonOperator(fields.op);
    // An unknown operator or an unknown variable makes the line false.
    const VARIABLE* first = op != nullptr ? variables.find(fields.variable) : nullptr;
    if (first == nullptr) {
        return false;
    }
    VARIABLE firstScratch;
    // The returned reference may be to firstScratch, which therefore lives as long as firstValue
    // is used.
    const VARIABLE& firstValue = variables.current(*first, firstScratch);
    if ((op->code & compare_op::kAgainstVariable) == 0) {
        return compareWithValue(firstValue, op->code, fields.value, regex);
    }
    const VARIABLE* second = variables.find(fields.value);
    if (second == nullptr) {
        return false;
    }
    VARIABLE secondScratch;
    // Clearing the flag turns kEqualVariable into kEqual and kNotEqualVariable into kNotEqual, the
    // only codes compareVariables accepts.
    return compareVariables(firstValue, op->code & ~compare_op::kAgainstVariable,
                            variables.current(*second, secondScratch));
}

bool evaluateConditionList(std::string_view list, const VARLIST& variables, RegexMatcher& regex) {
    const auto groups = splitConditionList(list);
    return std::any_of(groups.begin(), groups.end(), [&](const auto& lines) {
        // An empty group never holds, so an empty list is false rather than true by default.
        return !lines.empty() &&
               std::all_of(lines.begin(), lines.end(), [&](std::string_view line) {
                   return evaluateConditionLine(line, variables, regex);
               });
    });
}

std::string describeConditionList(std::string_view list, const Catalogue& catalogue) {
    // The joining words are padded with spaces, so the result reads "<OpIf> line1 <OpAnd> line2
    // <OpOr> line3".
    const std::string orText = " " + catalogue.text("INFO", "OpOr") + " ";
    const std::string andText = " " + catalogue.text("INFO", "OpAnd") + " ";
    return catalogue.text("INFO", "OpIf") + " " +
           joined(splitConditionList(list), orText, [&](const auto& lines) {
               return joined(lines, andText,
                             [&](std::string_view line) { return describeLine(line, catalogue); });
           });
}

} // namespace ravelin
