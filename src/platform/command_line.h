#pragma once

// Turns a parameter text into an argument vector the way a POSIX shell splits words, without
// any of its expansions: blanks (spaces and tabs) separate arguments; double and single quotes
// group; a backslash outside quotes takes the next character as it is, inside double quotes it
// does so only before a double quote or a backslash; inside single quotes nothing is special.
// "$HOME", "*" and "~" stay as they are written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

// The arguments of text; nullopt when a quote is left open. A lone backslash at the end stands
// for itself.
std::optional<std::vector<std::string>> splitCommandLine(std::string_view text);

} // namespace ravelin
