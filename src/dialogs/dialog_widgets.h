#pragma once

// Small pieces the property dialogs build from: selection boxes filled from resource strings
// with a value per entry, path fields with a chooser button that remembers its folder, and
// screenshots of a dialog.

#include <QString>
#include <filesystem>
#include <span>
#include <string_view>

class QComboBox;
class QLineEdit;
class QWidget;

namespace ravelin {

class Catalogue;
class SettingsStore;
struct DialogContext;

// One entry of a selection box: its resource string (German fallback text, Windows-1252) and
// the value it stands for.
struct ChoiceEntry {
    int stringId = 0;
    std::string_view fallback;
    int value = 0;
};

// Replaces the entries of box by the texts of entries in the catalogue's language.
void fillChoices(QComboBox& box, const Catalogue& catalogue, std::span<const ChoiceEntry> entries);
// Selects the entry of value. A value not in the box selects the first entry when
// firstWhenMissing, else no entry. Returns whether value was found.
bool selectChoice(QComboBox& box, int value, bool firstWhenMissing = true);
// The value of the selected entry; none when no entry is selected.
int choiceValue(const QComboBox& box, int none = 0);

enum class ChooserKind { OpenFile, SaveFile, Folder };

// The settings sub-key most choosers remember their folders in; the file-set folder lists use
// "LastUsed".
inline constexpr std::string_view kChooserSubKey = "Settings";

// The folder a chooser starts in: the folder of current when it names one that exists, else
// the folder remembered under subKey/lastUsedName, else the home folder.
QString chooserStartFolder(const SettingsStore& settings, std::string_view lastUsedName,
                           const QString& current, std::string_view subKey = kChooserSubKey);
// Remembers the folder of chosen (a folder chooser's choice itself) under subKey/lastUsedName.
// An empty lastUsedName (here and below) remembers nothing.
void rememberChosenFolder(SettingsStore& settings, std::string_view lastUsedName,
                          const QString& chosen, ChooserKind kind,
                          std::string_view subKey = kChooserSubKey);
// Runs a modal chooser; the chosen path, or an empty text when the user cancelled. filter is a
// Qt name filter ("Text (*.txt);;All (*)"), empty for every file.
QString choosePath(QWidget* parent, SettingsStore& settings, std::string_view lastUsedName,
                   ChooserKind kind, const QString& title, const QString& current,
                   const QString& filter = {}, std::string_view subKey = kChooserSubKey);

// A Qt name filter from a resource string of pairs "name|pattern|name|pattern|"; a name without
// the pattern in brackets gets it appended. Empty for an empty text.
QString fileFilterFromPairs(const QString& pairs);

// A row holding field and a button "Wählen..." whose chooser puts the chosen path into field.
// filterId names a resource string of filter pairs (0: every file). The row is parented by
// whoever lays it out; the button is named "chooseButton".
QWidget* pathRow(QLineEdit* field, const DialogContext& context, std::string_view lastUsedName,
                 ChooserKind kind, int titleId, std::string_view titleFallback, int filterId = 0,
                 std::string_view subKey = kChooserSubKey);

// Lays the dialog out, renders it without showing it on a screen and writes a PNG. False when
// the file could not be written.
bool saveDialogScreenshot(QWidget& dialog, const std::filesystem::path& file);

} // namespace ravelin
