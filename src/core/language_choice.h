#pragma once

// The language the programs speak. A person chooses it in the desktop program and keeps it in
// the user's settings; an administrator may choose one for every user of the machine in the
// machine's settings. The user's choice wins. While nobody has chosen, the programs follow the
// locale: German where it names German, English everywhere else.

#include <string_view>

namespace ravelin {

class SettingsStore;

// The language the locale settings name, the first one set of LC_ALL, LC_MESSAGES and LANG (each
// nullptr or empty when unset): kLanguageGerman for "de" ("de", "de_AT.UTF-8", ...), otherwise
// kLanguageEnglish.
int languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The same for this process's environment.
int languageOfLocale();

// The chosen language ("Settings"/"ApplicationLanguage", user hive first, then machine hive), or
// the locale's when neither holds a language code.
int startLanguage(const SettingsStore& settings);

// Keeps a person's choice in the user hive; returns whether it was written. The machine hive's
// "ServerLanguage", the language of jobs run as a service, follows where this user may write it.
bool storeLanguageChoice(SettingsStore& settings, int languageCode);

} // namespace ravelin
