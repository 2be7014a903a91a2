#include "core/language_choice.h"

#include "core/resource_strings.h"
#include "platform/settings_store.h"

#include <cstdlib>

namespace ravelin {
namespace {

constexpr std::string_view kSection = "Settings";
constexpr std::string_view kUserKey = "ApplicationLanguage";
constexpr std::string_view kServiceKey = "ServerLanguage";

bool isSet(const char* value) {
    return value != nullptr && *value != '\0';
}

// 0, the value of a fresh installation, and anything but a code mean "not chosen".
long storedCode(const SettingsStore& settings, Hive hive) {
    const long code = settings.readLong(kSection, kUserKey, 0, hive);
    return code > 0 && code < 1000 ? code : 0;
}

} // namespace

int languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    const char* locale = isSet(lcAll) ? lcAll : isSet(lcMessages) ? lcMessages : lang;
    if (!isSet(locale)) {
        return kLanguageEnglish;
    }
    // "language[_territory][.codeset][@modifier]"
    const std::string_view name(locale);
    const std::string_view language = name.substr(0, name.find_first_of("_.@"));
    return language == "de" ? kLanguageGerman : kLanguageEnglish;
}

int languageOfLocale() {
    return languageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

int startLanguage(const SettingsStore& settings) {
    if (const long user = storedCode(settings, Hive::User); user != 0) {
        return static_cast<int>(user);
    }
    if (const long machine = storedCode(settings, Hive::Machine); machine != 0) {
        return static_cast<int>(machine);
    }
    return languageOfLocale();
}

bool storeLanguageChoice(SettingsStore& settings, int languageCode) {
    const bool stored = settings.writeLong(kSection, kUserKey, languageCode);
    // Only an administrator may change what the service speaks; for everybody else this write
    // fails and changes nothing, which is no failure of the choice.
    settings.writeLong(kSection, kServiceKey, languageCode, Hive::Machine);
    return stored;
}

} // namespace ravelin
