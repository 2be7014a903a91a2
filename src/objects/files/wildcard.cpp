/*
 * Implements the non-backtracking wildcard matcher and the list helpers built on it. matchWildcard
 * advances one index through the name and one through the pattern. matchPatternList splits a
 * line-feed list and tries each line with the matcher. isBlankList tells whether a list holds
 * anything above a blank. Letters compare after folding Windows-1252 capitals to small letters.
 */
#include "objects/files/wildcard.h"

#include "core/property_table.h"
#include "platform/disk_name.h"

#include <cstddef>

namespace ravelin {

namespace {

constexpr std::size_t kMaxPatternLength = 99;

// Example: 'A' (0x41) folds to 0x61 and 0xC9 to 0xE9; all other bytes are returned as they are.
unsigned char foldCase(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Windows-1252 letters: ASCII, and the Latin-1 block whose capitals sit 0x20 below their
    // small letters (0xD7 and 0xF7 are the multiplication and division signs).
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) {
        return static_cast<unsigned char>(byte + 0x20);
    }
    return byte;
}

} // namespace

bool matchWildcard(std::string_view name, std::string_view pattern, bool exact) {
    std::size_t n = 0;
    std::size_t p = 0;
    while (n < name.size() && p < pattern.size()) {
        const char c = pattern[p];
        if (c == '?') {
            ++n;
            ++p;
        } else if (c == '*') {
            // A star at the end of the pattern consumes the rest of the name.
            ++p;
            if (p == pattern.size()) {
                n = name.size();
            } else {
                // rfind compares exactly, without case folding. For "*.t*" against "a.txt.bak",
                // the jump lands on the last '.', at index 5; 't' then meets 'b' and the match
                // fails. Against "a.txt" it lands on index 1 and matches.
                const std::size_t last = name.rfind(pattern[p]);
                n = last == std::string_view::npos || last < n ? name.size() : last;
            }
        } else if (foldCase(c) == foldCase(name[n])) {
            ++n;
            ++p;
        } else {
            break;
        }
    }
    if (n == name.size() && p == pattern.size()) {
        return true;
    }
    // A name left over never matches; exact also rejects a leftover pattern.
    if (exact || n != name.size()) {
        return false;
    }
    const std::string_view rest = pattern.substr(p);
    // For "*.*" against "readme", no '.' exists, so the star jumps to the end and ".*" remains: a
    // match.
    return rest == "*" || rest == ".*";
}

bool matchWildcard(const char* name, const char* pattern, bool exact) {
    if (name == nullptr || pattern == nullptr) {
        return true;
    }
    return matchWildcard(std::string_view(name), std::string_view(pattern), exact);
}

bool matchPatternList(std::string_view name, std::string_view list) {
    while (true) {
        const std::size_t end = list.find('\n');
        // A trailing line feed produces an empty last piece, which is skipped.
        const std::string_view piece = cutText(list.substr(0, end), kMaxPatternLength);
        if (!piece.empty() && matchWildcard(name, piece, false)) {
            return true;
        }
        if (end == std::string_view::npos) {
            return false;
        }
        list.remove_prefix(end + 1);
    }
}

bool matchPatternList(const DiskName* name, std::string_view list) {
    return name == nullptr || matchPatternList(std::string_view(name->matched()), list);
}

bool isBlankList(std::string_view list) {
    for (const char c : list) {
        // The unsigned comparison makes bytes at 0x80 and above count as content.
        if (static_cast<unsigned char>(c) > ' ') {
            return false;
        }
    }
    return true;
}

} // namespace ravelin
