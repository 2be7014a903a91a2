/*
 * Loads the German string table as raw text, plus the table of any other chosen language, and
 * parses them into INI tables on the first lookup. text looks an id up in the chosen table, then
 * in the German one, then falls back. Copies of a ResourceStrings share one parsed Tables through
 * a shared_ptr.
 */
#include "core/resource_strings.h"

#include "core/catalogue.h"
#include "core/language_file.h"

#include <array>
#include <cstdio>
#include <optional>
#include <utility>

namespace ravelin {

namespace {

constexpr std::string_view kSection = "QUILLON";

int tableLanguage(int languageCode) {
    // Code 0 maps to 49, so load, fromText and fileName all treat a fresh installation as German.
    return languageCode == 0 ? kLanguageGerman : languageCode;
}

std::string readTable(const std::filesystem::path& programDir, int languageCode) {
    // An absent or unreadable file becomes empty text, not an error.
    return readLanguageFile(programDir, ResourceStrings::fileName(languageCode)).value_or("");
}

std::optional<std::string> lookup(const IniFile& table, int id) {
    const auto raw = table.value(kSection, std::to_string(id));
    return raw ? std::optional<std::string>(decodeCatalogueEscapes(*raw)) : std::nullopt;
}

} // namespace

ResourceStrings::ResourceStrings(std::string germanText, std::string chosenText, int languageCode)
    : m_tables(std::make_shared<Tables>()), m_languageCode(languageCode) {
    m_tables->germanText = std::move(germanText);
    m_tables->chosenText = std::move(chosenText);
    m_tables->chosenIsGerman = languageCode == kLanguageGerman;
}

ResourceStrings ResourceStrings::load(const std::filesystem::path& programDir, int languageCode) {
    const int language = tableLanguage(languageCode);
    return ResourceStrings(
        readTable(programDir, kLanguageGerman),
        language == kLanguageGerman ? std::string() : readTable(programDir, language), language);
}

ResourceStrings ResourceStrings::fromText(std::string_view germanText, int languageCode,
                                          std::string_view chosenText) {
    const int language = tableLanguage(languageCode);
    return ResourceStrings(std::string(germanText),
                           language == kLanguageGerman ? std::string() : std::string(chosenText),
                           language);
}

std::pair<const IniFile*, const IniFile*> ResourceStrings::tables() const {
    if (!m_tables) {
        return {nullptr, nullptr};
    }
    Tables& tables = *m_tables;
    // call_once parses only once, even when copies sharing the tables ask for a string at the same
    // time.
    std::call_once(tables.parsed, [&tables] {
        tables.german = IniFile::parse(tables.germanText);
        if (!tables.chosenIsGerman) {
            tables.chosen = IniFile::parse(tables.chosenText);
        }
        // Swapping with an empty string releases the memory of the file texts, which clear() need
        // not do.
        std::string().swap(tables.germanText);
        std::string().swap(tables.chosenText);
    });
    // For German the chosen pointer is the German table, so text() looks there twice before
    // falling back.
    return {tables.chosenIsGerman ? &tables.german : &tables.chosen, &tables.german};
}

std::string ResourceStrings::fileName(int languageCode) {
    std::array<char, 32> name{};
    // For example, 44 gives "strings-044.txt" and 0 gives "strings-049.txt"; the 32-byte buffer
    // fits any int.
    std::snprintf(name.data(), name.size(), "strings-%03d.txt", tableLanguage(languageCode));
    return name.data();
}

std::string ResourceStrings::text(int id) const {
    return text(id, std::to_string(id));
}

std::string ResourceStrings::text(int id, std::string_view fallback) const {
    const auto [chosen, german] = tables();
    if (chosen == nullptr) {
        return std::string(fallback);
    }
    if (auto own = lookup(*chosen, id)) {
        return std::move(*own);
    }
    if (auto inGerman = lookup(*german, id)) {
        return std::move(*inGerman);
    }
    return std::string(fallback);
}

bool ResourceStrings::hasOwn(int id) const {
    const IniFile* chosen = tables().first;
    return chosen != nullptr && chosen->value(kSection, std::to_string(id)).has_value();
}

} // namespace ravelin
