/*
 * Helpers that cast an OBJECT to a copy, delete or rename file action and give it settings in
 * which each list holds entries; a cast to the wrong action throws std::bad_cast, as dynamic_cast
 * on a reference does.
 */
#pragma once

// Settings that show the file-set dialogs with every list in use (screenshots, and changes to
// every list).

#include "objects/files/action_copy_files.h"
#include "objects/files/action_delete_files.h"
#include "objects/files/action_rename_files.h"

namespace ravelin::testing {

inline void sampleCopyFiles(OBJECT& object) {
    auto& copy = dynamic_cast<ACTION_COPY_FILES&>(object);
    CopyFilesSettings settings;
    // One line per folder pair, with source and target separated by a tab.
    settings.folderPairs = "/srv/daten/eingang\t/srv/sicherung/eingang\n"
                           "/srv/daten/berichte\t/srv/sicherung/berichte";
    settings.includes = "*.txt\n*.csv";
    settings.excludes = "~*";
    settings.age.youngerThanDelta = true;
    copy.setSettings(settings);
}

inline void sampleDeleteFiles(OBJECT& object) {
    auto& remove = dynamic_cast<ACTION_DELETE_FILES&>(object);
    DeleteFilesSettings settings;
    settings.folders = "/srv/daten/temp\n{Par.Ablage}";
    settings.includes = "*.tmp\n*.bak";
    settings.age.olderThanDelta = true;
    remove.setSettings(settings);
}

inline void sampleRenameFiles(OBJECT& object) {
    auto& rename = dynamic_cast<ACTION_RENAME_FILES&>(object);
    RenameFilesSettings settings;
    settings.folders = "/srv/daten/protokolle";
    // Rename pairs use the same form: the old pattern, a tab, then the new pattern.
    settings.pairs = "*.log\t*.old\ndata*.*\tarch*.*";
    rename.setSettings(settings);
}

} // namespace ravelin::testing
