#pragma once

// How the database action puts variables into its statement. The statement's shape is the job
// author's: references in the statement text are replaced by the variables' text. Values inside
// quoted literals are another matter, because a value holding a quote would end the literal and
// turn the rest of the value into SQL. So a literal that holds references is sent as a parameter
// marker ("?") and its text, references expanded, is bound to it; the driver never reads it as
// SQL. Inside a double-quoted identifier the quotes of a value are doubled. Comments are sent as
// they are.

#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

class VARLIST;

struct SqlStatement {
    std::string text;                    // for the driver, with "?" for each bound value
    std::vector<std::string> parameters; // the bound values, in the order of the markers
    friend bool operator==(const SqlStatement&, const SqlStatement&) = default;
};

// statement with its references put in as described above. A literal, identifier or comment
// that is not closed is sent as it stands, references and all: the driver rejects it, and no
// value can close it.
SqlStatement prepareSqlStatement(std::string_view statement, const VARLIST& variables);

} // namespace ravelin
