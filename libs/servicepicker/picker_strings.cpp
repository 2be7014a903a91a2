/*
 * Looks up the picker's texts by StringId in a fixed table of German and English pairs. The
 * language is a process-wide atomic that setPickerLanguage writes and every lookup reads, so a
 * change applies only to texts fetched after it.
 */
#include "servicepicker/picker_strings.h"

#include <atomic>

namespace ravelin::servicepicker {

namespace {

// Only this language code selects English; any other value, including the initial 0, selects
// German.
constexpr int kEnglish = 44;

struct Row {
    StringId id;
    const char* german;
    const char* english;
};

// The leading "s " of the messages belongs to their texts.
constexpr Row kStrings[] = {
    {kOutOfMemory, "s Speichermangel", "s Out of memory"},
    {kCannotOpenManager, "s Die Diensteverwaltung kann nicht er\u00f6ffnet werden.",
     "s The service manager cannot be opened."},
    {kListingRefused, "s Das Auflisten der verf\u00fcgbaren Dienste wurde vom System verweigert.",
     "s The system refused to list the available services."},
    {kListColumns, "Dienst|380\tBezeichnung|150", "Service|380\tName|150"},
    {kErrorCaption, "Fehler", "Error"},
    {kDialogCaption, "Dienst ausw\u00e4hlen", "Choose service"},
    {kRefresh, "Aktualisieren", "Refresh"},
};

std::atomic<int> g_language{0};

} // namespace

QString pickerString(StringId id) {
    for (const Row& row : kStrings) {
        if (row.id == id) {
            // The language is read once per lookup, so a concurrent change gives either the whole
            // German or the whole English text, never a mix.
            return QString::fromUtf8(g_language.load() == kEnglish ? row.english : row.german);
        }
    }
    // An id with no row gives an empty text, and callers then show nothing.
    return {};
}

void setPickerLanguage(int languageCode) {
    g_language.store(languageCode);
}

} // namespace ravelin::servicepicker
