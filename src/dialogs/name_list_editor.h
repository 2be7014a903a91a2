#pragma once

// A one-column list of names (folders, file patterns) edited in place. A new row is called
// "Neuer Eintrag", numbered from 2 when that name is taken, and opens for editing at once. An
// edit that leaves the name empty ("NeedFileName") or equal to another row ("DoubleEntry") is
// refused: the row keeps its text. Optionally a browse button appends a chosen folder.

#include "dialogs/list_editor.h"

#include <QPersistentModelIndex>
#include <functional>

namespace ravelin {

class NameListEditor : public ListEditor {
    Q_OBJECT

public:
    // columns as for ListEditor (one column).
    NameListEditor(const DialogContext& context, const QString& columns, QWidget* parent = nullptr);

    // Adds the browse button: a folder chooser titled by resource string 3006 that starts at
    // the folder remembered under "LastUsed"/"SelectPath" and remembers the choice there.
    void addBrowseButton();

    // The text a new row gets: the first of "Neuer Eintrag", "Neuer Eintrag 2", ... that no
    // row holds.
    QString freshName() const;
    // Appends a fresh row and opens it for editing.
    void addRow();
    // Opens the selected row for editing.
    void editCurrentRow();
    // What ending an edit of row with text does: stores it and returns true, or shows the
    // refusal box and returns false, leaving the row as it was.
    bool commitEdit(int row, const QString& text);

    // Replaces the folder chooser (tests). It gets the parent, title and start folder and
    // returns the chosen folder or an empty text.
    using FolderChooser =
        std::function<QString(QWidget* parent, const QString& title, const QString& start)>;
    void setFolderChooser(FolderChooser chooser) { m_chooser = std::move(chooser); }

private:
    void browse();

    FolderChooser m_chooser;
    // The row addRow opened for editing, until that edit ends; Escape there removes the row.
    QPersistentModelIndex m_newRow;
};

} // namespace ravelin
