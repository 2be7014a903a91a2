#pragma once

// Every class describes its stored settings as a table of {name, id, storage, codec}. The tables
// are static, sorted by name in byte order and searched case-sensitively, so that the job file
// reader can hand any attribute or child element to any class without knowing its settings. The
// codec (property_codec.h) ties a row to the field of a settings struct that holds its value; the
// object kinds leave all reading and writing of their settings to it (with_settings.h).

#include "core/property_codec.h"
#include "platform/decimal_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

namespace ravelin {

enum class PropertyStorage { ChildElement = 1, Attribute = 2 };

struct PropertyEntry {
    std::string_view name;
    int id = 0;
    PropertyStorage storage = PropertyStorage::Attribute;
    PropertyCodec codec{}; // empty where the owner of the table reads and writes its fields itself
};

using PropertyTable = std::span<const PropertyEntry>;

// For static_assert on a table definition: binary search silently misses names otherwise.
template <class Table>
constexpr bool isSortedByName(const Table& table) {
    for (std::size_t i = 1; i < std::size(table); ++i) {
        if (!(table[i - 1].name < table[i].name)) {
            return false;
        }
    }
    return true;
}

// A row of the table of a settings struct: the codec must be one of that struct's fields.
template <class Settings>
struct SettingRow {
    std::string_view name;
    int id = 0;
    PropertyStorage storage = PropertyStorage::Attribute;
    FieldCodec<Settings> codec;
};

// The property table of a kind's settings struct (see with_settings.h):
//
//     constexpr auto kWaitTable = settingsTable<WaitSettings>({
//         {"Mode", kPropMode, ChildElement, codec::keyword<&WaitSettings::mode>(kModes)},
//         {"Time", kPropTime, ChildElement, codec::integer<&WaitSettings::time>()},
//     });
//     static_assert(isSortedByName(kWaitTable));
template <class Settings, std::size_t N>
constexpr std::array<PropertyEntry, N> settingsTable(const SettingRow<Settings> (&rows)[N]) {
    std::array<PropertyEntry, N> table{};
    for (std::size_t i = 0; i < N; ++i) {
        table[i] = {rows[i].name, rows[i].id, rows[i].storage, rows[i].codec.codec};
    }
    return table;
}

// The entry with exactly this name (case-sensitive), or null.
const PropertyEntry* findProperty(PropertyTable table, std::string_view name);
// The entry with this id, or null.
const PropertyEntry* findPropertyById(PropertyTable table, int id);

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
