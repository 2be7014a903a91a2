#pragma once

// The program's file dialogs. They are Qt's own dialogs, never the desktop's: those speak the
// desktop's language, where Qt's speaks the one chosen in the program (its buttons through Qt's
// installed translations, its dates and sizes in the default locale).
//
// Each function shows a modal dialog and returns the chosen path, or an empty string when the
// user cancelled.

#include <QString>

class QWidget;

namespace ravelin::filechooser {

// An existing file; filter lists "Caption (*.ext)" lines.
QString openFile(QWidget* parent, const QString& title, const QString& start,
                 const QString& filter);
// A file to write; chosenFilter, when given, receives the filter line chosen with it. Asks
// before an existing file is chosen unless confirmOverwrite is false.
QString saveFile(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                 QString* chosenFilter = nullptr, bool confirmOverwrite = true);
// An existing folder.
QString folder(QWidget* parent, const QString& title, const QString& start);

} // namespace ravelin::filechooser
