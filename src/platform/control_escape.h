#pragma once

// Texts that become one line of a log or protocol file. A value holding a line break would
// otherwise end the entry early and let the rest pass for an entry of its own.

#include <string>
#include <string_view>

namespace ravelin {

// text with each control character written out: carriage return as "\r", line feed as "\n",
// the others (tab aside, which ends no line) as "\x" and two hexadecimal digits.
std::string escapeControls(std::string_view text);

} // namespace ravelin
