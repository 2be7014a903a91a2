#pragma once

// Name patterns of the file actions. The matcher deliberately does not backtrack: a star jumps to
// the last occurrence of the character that follows it, so "*.t*" does not take "a.txt.bak".
// Jobs written for the matcher rely on exactly these answers, so they must not be "improved".

#include <string_view>

namespace ravelin {

class DiskName;

// Whether name matches pattern. '?' takes any one character; '*' jumps to the last occurrence
// of the next pattern character in the rest of the name (compared exactly), or to the end of the
// name when there is none; other characters compare without regard to letter case. Without
// exact, a name that ran out against a remaining "*" or ".*" still matches (so "*.*" takes
// names without a dot). A null name or pattern matches everything.
bool matchWildcard(const char* name, const char* pattern, bool exact);
bool matchWildcard(std::string_view name, std::string_view pattern, bool exact);

// Whether name matches one of the line-feed separated patterns of list (each cut to 99
// characters, matched without exact). An empty line matches no name.
bool matchPatternList(std::string_view name, std::string_view list);

// A name found on disk, matched by its characters (see DiskName::matched). A null name (a folder
// report carries none) matches every pattern of a list that has one.
bool matchPatternList(const DiskName* name, std::string_view list);

// True when list holds nothing but blanks and control characters: such a list filters nothing.
bool isBlankList(std::string_view list);

} // namespace ravelin
