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
    return languageCode == 0 ? kLanguageGerman : languageCode;
}

IniFile readTable(const std::filesystem::path& programDir, int languageCode) {
    const std::optional<std::string> text =
        readLanguageFile(programDir, ResourceStrings::fileName(languageCode));
    return text ? IniFile::parse(*text) : IniFile{};
}

std::optional<std::string> lookup(const IniFile& table, int id) {
    const auto raw = table.value(kSection, std::to_string(id));
    return raw ? std::optional<std::string>(decodeCatalogueEscapes(*raw)) : std::nullopt;
}

} // namespace

ResourceStrings::ResourceStrings(IniFile german, IniFile chosen, int languageCode)
    : m_german(std::move(german)), m_chosen(std::move(chosen)), m_languageCode(languageCode) {}

ResourceStrings ResourceStrings::load(const std::filesystem::path& programDir, int languageCode) {
    const int language = tableLanguage(languageCode);
    IniFile german = readTable(programDir, kLanguageGerman);
    IniFile chosen = language == kLanguageGerman ? german : readTable(programDir, language);
    return ResourceStrings(std::move(german), std::move(chosen), language);
}

ResourceStrings ResourceStrings::fromText(std::string_view germanText, int languageCode,
                                          std::string_view chosenText) {
    const int language = tableLanguage(languageCode);
    IniFile german = IniFile::parse(germanText);
    IniFile chosen = language == kLanguageGerman ? german : IniFile::parse(chosenText);
    return ResourceStrings(std::move(german), std::move(chosen), language);
}

std::string ResourceStrings::fileName(int languageCode) {
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "strings-%03d.txt", tableLanguage(languageCode));
    return name.data();
}

std::string ResourceStrings::text(int id) const {
    return text(id, std::to_string(id));
}

std::string ResourceStrings::text(int id, std::string_view fallback) const {
    if (auto own = lookup(m_chosen, id)) {
        return std::move(*own);
    }
    if (auto german = lookup(m_german, id)) {
        return std::move(*german);
    }
    return std::string(fallback);
}

bool ResourceStrings::hasOwn(int id) const {
    return m_chosen.value(kSection, std::to_string(id)).has_value();
}

} // namespace ravelin
