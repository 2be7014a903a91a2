/*
 * Shared text helpers: case-insensitive lookups between keywords and codes in small tables,
 * flattening free text to one line, and the catalogue of an object's run.
 */
#include "objects/object_text.h"

#include "core/catalogue.h"
#include "core/object.h"
#include "core/property_table.h"
#include "core/run_context.h"
#include "core/taskpool.h"

#include <algorithm>

namespace ravelin {

// Linear search that returns the first match, so with duplicate keywords the earlier entry wins;
// an entry with code 0 cannot be told apart from a missing one.
int codeOfKeyword(std::span<const KeywordCode> table, std::string_view keyword) {
    const auto found = std::find_if(table.begin(), table.end(), [&](const KeywordCode& entry) {
        return equalsNoCase(entry.keyword, keyword);
    });
    return found == table.end() ? 0 : found->code;
}

std::string_view keywordOfCode(std::span<const KeywordCode> table, int code) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const KeywordCode& entry) { return entry.code == code; });
    return found == table.end() ? std::string_view{} : found->keyword;
}

// For example, "a\r\nb\n\t" loses the trailing line feed and tab, drops the CR and becomes "a b".
std::string singleLineText(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 32) {
        text.remove_suffix(1);
    }
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') {
            line += ' ';
        } else if (c != '\r') {
            line += c;
        }
    }
    return line;
}

const Catalogue& runCatalogue(const OBJECT& object) {
    // A function-local static, so the returned reference stays valid outside any run.
    static const Catalogue kEmpty;
    const RunContext* run = object.job().runContext();
    return run != nullptr ? run->catalogue : kEmpty;
}

} // namespace ravelin
