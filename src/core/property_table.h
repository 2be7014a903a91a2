#pragma once

// Every class describes its stored settings as a table of {name, id, storage}. The tables are
// static, sorted by name in byte order and searched case-sensitively, so that the job file reader
// can hand any attribute or child element to any class without knowing its settings.

#include "platform/decimal_text.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace ravelin {

enum class PropertyStorage { ChildElement = 1, Attribute = 2 };

struct PropertyEntry {
    std::string_view name;
    int id = 0;
    PropertyStorage storage = PropertyStorage::Attribute;
};

using PropertyTable = std::span<const PropertyEntry>;

// For static_assert on a table definition: binary search silently misses names otherwise.
template <std::size_t N>
constexpr bool isSortedByName(const PropertyEntry (&table)[N]) {
    for (std::size_t i = 1; i < N; ++i) {
        if (!(table[i - 1].name < table[i].name)) {
            return false;
        }
    }
    return true;
}

// The entry with exactly this name (case-sensitive), or null.
const PropertyEntry* findProperty(PropertyTable table, std::string_view name);

// Values written to a file pass through fixed buffers: texts are cut to this many characters.
inline constexpr std::size_t kMaxPropertyText = 1999;
inline constexpr std::size_t kMaxPlugPropertyText = 999;
inline constexpr std::size_t kMaxNameLength = 199;

// The text cut to at most maxChars characters.
std::string_view cutText(std::string_view text, std::size_t maxChars);

// Bytes 1 to 32 removed from both ends; the form in which names are compared.
std::string_view trimBlanks(std::string_view text);

// Case-insensitive equality over Windows-1252 letters (ASCII and the accented Latin letters).
bool equalsNoCase(std::string_view a, std::string_view b);

// Trimmed and case-insensitive: how object names are compared everywhere.
inline bool objectNamesEqual(std::string_view a, std::string_view b) {
    return equalsNoCase(trimBlanks(a), trimBlanks(b));
}

} // namespace ravelin
