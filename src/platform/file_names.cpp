#include "platform/file_names.h"

namespace ravelin {
namespace {

// Windows-1252 places the accented capitals 0x20 below their small letters, except 0xD7 (the
// multiplication sign), and the three capitals 0x8A, 0x8C, 0x8E 0x10 below theirs.
unsigned char foldCase(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<unsigned char>(c + 0x20);
    }
    if (c == 0x8A || c == 0x8C || c == 0x8E) {
        return static_cast<unsigned char>(c + 0x10);
    }
    if (c == 0x9F) {
        return 0xFF; // Y with diaeresis
    }
    return c;
}

bool sameChar(char a, char b, bool caseSensitive) {
    if (caseSensitive) {
        return a == b;
    }
    return foldCase(static_cast<unsigned char>(a)) == foldCase(static_cast<unsigned char>(b));
}

} // namespace

bool wildcardMatch(std::string_view name, std::string_view pattern, bool caseSensitive) {
    // Greedy matching with one backtrack point: the last '*' seen. Linear enough for file names
    // and, unlike recursion, bounded on patterns such as "*a*a*a*a*b".
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || sameChar(pattern[p], name[n], caseSensitive))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace ravelin
