/*
 * Looks up rows of a property table by name or by id, and reads and writes a row's field through
 * its codec. It also holds the text helpers that cut, trim and compare names; name lookup relies
 * on the table's sort order, while id lookup does not.
 */
#include "core/property_table.h"

#include "core/object_names.h"

#include <climits>

namespace ravelin {

const PropertyEntry* findProperty(PropertyTable table, std::string_view name) {
    // lower_bound gives the first row whose name is not less than name, so a near miss such as
    // "Tim" lands on "Time"; the equality check below turns that into null.
    auto it =
        std::lower_bound(table.begin(), table.end(), name,
                         [](const PropertyEntry& e, std::string_view n) { return e.name < n; });
    if (it == table.end() || it->name != name) {
        return nullptr;
    }
    return &*it;
}

const PropertyEntry* findPropertyById(PropertyTable table, int id) {
    // A linear scan, because ids are not the sort key; with two rows of one id, the first wins.
    const auto it = std::find_if(table.begin(), table.end(),
                                 [id](const PropertyEntry& e) { return e.id == id; });
    return it == table.end() ? nullptr : &*it;
}

std::optional<std::string> formatProperty(PropertyTable table, int id, const void* owner) {
    const PropertyEntry* entry = findPropertyById(table, id);
    return entry != nullptr ? std::optional(entry->codec.format(owner)) : std::nullopt;
}

int parseProperty(PropertyTable table, int id, std::string_view value, void* owner) {
    const PropertyEntry* entry = findPropertyById(table, id);
    if (entry == nullptr) {
        return -1;
    }
    entry->codec.parse(value, owner);
    return 0;
}

std::string_view cutText(std::string_view text, std::size_t maxChars) {
    // A maxChars at or beyond the size, npos included, keeps the whole text; 0 gives an empty
    // view.
    return text.substr(0, std::min(text.size(), maxChars));
}

std::string_view trimBlanks(std::string_view text) {
    auto blank = [](char c) {
        auto b = static_cast<unsigned char>(c);
        // Byte 0 does not count as blank, so a NUL at either end stays.
        return b >= 1 && b <= 32;
    };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCp1252(static_cast<unsigned char>(a[i])) !=
            foldCp1252(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace ravelin
