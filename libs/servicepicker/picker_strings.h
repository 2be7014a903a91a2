#pragma once

// The picker's own texts, German and English, by their numbers.

#include <QString>

namespace ravelin::servicepicker {

enum StringId {
    kOutOfMemory = 1300,
    kCannotOpenManager = 1392,
    kListingRefused = 1393,
    kListColumns = 3619, // caption|width, tab, caption|width
    kErrorCaption = 3620,
    kDialogCaption = 3621,
    kRefresh = 3622,
};

// The text in the language set last (German until then).
QString pickerString(StringId id);
void setPickerLanguage(int languageCode);

} // namespace ravelin::servicepicker
