#pragma once

// How `ravelin-cli run` prints run-information lines: tab-separated columns or one JSON object
// per line. Both take the line's Windows-1252 texts and give UTF-8 without the line end.

#include "core/user_interface.h"

#include <string>
#include <string_view>

namespace ravelin {

// "HH:MM:SS<TAB>object<TAB>message<TAB>variables"; tabs and line breaks inside a column become
// spaces so that every line keeps its four columns, other control characters are written as
// JSON escapes them ("\u001b").
std::string tabSeparatedRunInfo(const RunInfoLine& line);
// The same, appended to text.
void appendTabSeparatedRunInfo(std::string& text, const RunInfoLine& line);
// text (Windows-1252) as one line for a terminal, in UTF-8: tabs and line breaks become spaces,
// other control characters are written as JSON escapes them, so that a value from outside can
// neither break the line nor act on the terminal.
std::string terminalText(std::string_view text);
// The same for text that is UTF-8 already.
std::string terminalUtf8Text(std::string_view text);
// text (Windows-1252) as a message for a terminal that may run over several lines, in UTF-8:
// line feeds and tabs stay (a carriage return before a line feed goes), other control characters
// are written as JSON escapes them, so that no part of it can act on the terminal.
std::string terminalMessage(std::string_view text);
// {"time":...,"level":n,"object":...,"key":...,"params":[...],"message":...,"variables":...}
std::string jsonRunInfo(const RunInfoLine& line);
// text (Windows-1252) as a JSON string literal in UTF-8, quotes included.
std::string jsonString(std::string_view text);

} // namespace ravelin
