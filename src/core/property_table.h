#pragma once

// Every class describes its stored settings as a table of {name, id, storage, codec}. The tables
// are static, sorted by name in byte order and searched case-sensitively, so that the job file
// reader can hand any attribute or child element to any class without knowing its settings. The
// codec (property_codec.h) reads and writes a row's value in the field that holds it, so that a
// setting is spelled nowhere but in its row: OBJECT, PLUG and TASKPOOL name their own members,
// the object kinds the fields of their settings structs (with_settings.h).

#include "core/property_codec.h"
#include "platform/decimal_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ravelin {

enum class PropertyStorage { ChildElement = 1, Attribute = 2 };

struct PropertyEntry {
    std::string_view name;
    int id = 0;
    PropertyStorage storage = PropertyStorage::Attribute;
    PropertyCodec codec{}; // reads and writes the value in its field of the table's owner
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

// A row of the table of Settings (a kind's settings struct, or a class that names its own
// members): the codec must be made for one of its fields.
template <class Settings>
struct SettingRow {
    std::string_view name;
    int id = 0;
    PropertyStorage storage = PropertyStorage::Attribute;
    FieldCodec<Settings> codec;
};

// The property table of Settings (see also with_settings.h):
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

// Property access through the codecs of a table. owner is what the codecs were made for (the
// settings struct, or the object whose members the table names). formatProperty gives nullopt
// and parseProperty -1 when no row has the id; parseProperty gives 0 otherwise.
std::optional<std::string> formatProperty(PropertyTable table, int id, const void* owner);
int parseProperty(PropertyTable table, int id, std::string_view value, void* owner);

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
