/*
 * Helpers that set property values by name on an object of the matching action kind, so that its
 * dialog opens with its optional panels in use. Every value is passed as a string, numbers and
 * switches included.
 */
#pragma once

// Settings that show the wait, dialog-box, assignment, read-file, write-file and write-log
// dialogs with their interesting panels filled in (screenshots).

#include "core/object.h"

namespace ravelin::testing {

// Uses the "fileexist" mode with a watched file, a time of 2 in hours and FileSizeActive switched
// on.
inline void sampleWait(OBJECT& object) {
    object.SetPropertyByName("Mode", "fileexist");
    object.SetPropertyByName("Time", "2");
    object.SetPropertyByName("Unit", "Hours");
    object.SetPropertyByName("File", "/srv/import/bestand.csv");
    object.SetPropertyByName("FileSizeActive", "1");
}

inline void samplePopup(OBJECT& object) {
    object.SetPropertyByName("Title", "Datensicherung");
    object.SetPropertyByName("Text",
                             "Die Sicherung ist fertig.\nSoll das Band ausgeworfen werden?");
    // Several buttons are given as one comma-separated value.
    object.SetPropertyByName("Buttons", "yes,no");
    object.SetPropertyByName("IconType", "quest");
}

inline void sampleAssign(OBJECT& object) {
    object.SetPropertyByName("Variable", "Zieldatei");
    object.SetPropertyByName("Value", "/srv/export/{Sys.Date.YYYYMMDD}.csv");
}

inline void sampleReadFile(OBJECT& object) {
    object.SetPropertyByName("File", "/srv/import/bestand.csv");
    // Mode "linerange" goes together with the LineFrom and LineTo bounds.
    object.SetPropertyByName("Mode", "linerange");
    object.SetPropertyByName("LineFrom", "2");
    object.SetPropertyByName("LineTo", "500");
}

inline void sampleWriteFile(OBJECT& object) {
    object.SetPropertyByName("File", "/srv/export/bericht.txt");
    object.SetPropertyByName("Mode", "append");
    object.SetPropertyByName("Text", "Import beendet: {Sys.Time.HHMMSS}\n");
}

inline void sampleWriteLog(OBJECT& object) {
    object.SetPropertyByName("Dest", "file");
    object.SetPropertyByName("File", "/var/log/ravelin/import.log");
    object.SetPropertyByName("Class", "info");
    object.SetPropertyByName("Text", "Import gestartet");
}

} // namespace ravelin::testing
