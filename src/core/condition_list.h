#pragma once

// A condition's comparison list: groups separated by the byte 0x0B, each group lines separated
// by line feeds, each line the fields variable, operator keyword, value and a type that is
// carried along but never evaluated, separated by tabs. The list holds when any group holds; a
// group holds when it has lines and all of them hold.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

class Catalogue;
class RegexMatcher;
class VARLIST;

inline constexpr char kConditionGroupSeparator = '\x0B';
// The longest variable name, operator keyword and value a line uses; longer fields are cut.
inline constexpr std::size_t kMaxConditionVariable = 199;
inline constexpr std::size_t kMaxConditionOperator = 49;
inline constexpr std::size_t kMaxConditionValue = 499;

// One line's fields; views into the line. Missing fields are empty.
struct ConditionLine {
    std::string_view variable;
    std::string_view op;
    std::string_view value;
    std::string_view type;
};

// The fields of one line, each cut to its longest length.
ConditionLine parseConditionLine(std::string_view line);

// The lines of every group, in order; views into list. An empty group (two separators in a row
// or one at the end) is an empty vector; a line feed ending a group makes no empty line. An
// empty list gives one empty group.
std::vector<std::vector<std::string_view>> splitConditionList(std::string_view list);

// Whether one line holds on variables: false for an unknown operator keyword, a missing variable
// or second variable, and any combination of operator and types that does not apply.
bool evaluateConditionLine(std::string_view line, const VARLIST& variables, RegexMatcher& regex);

// Whether the list holds on variables; an empty list never holds. regex runs the "REGEXP" lines
// and tells the user about bad patterns, which make their line false and stop nothing.
bool evaluateConditionList(std::string_view list, const VARLIST& variables, RegexMatcher& regex);

// The list in words for an information row: the "INFO" text "OpIf", then the groups joined by
// "OpOr", the lines of a group joined by "OpAnd", each line the "INFO" text of its operator with
// the variable in braces and the value (in braces too when it names a variable). A line with an
// unknown operator or a blank variable describes as an empty text.
std::string describeConditionList(std::string_view list, const Catalogue& catalogue);

} // namespace ravelin
