#pragma once

// A two-column list whose rows are edited through a pair dialog (folder pairs, old and new
// name). A new row is removed again when its dialog is cancelled. Optionally a row can be
// duplicated, and the two columns of every row swapped.

#include "dialogs/list_editor.h"

#include <functional>

namespace ravelin {

class PairListEditor : public ListEditor {
    Q_OBJECT

public:
    // Opens the pair dialog on pair (two cells); true when it was accepted and pair took the
    // entered values.
    using PairDialog = std::function<bool(QWidget* parent, QStringList& pair)>;

    // withDuplicateAndSwap adds the buttons "duplicate" and "swap".
    PairListEditor(const DialogContext& context, const QString& columns, PairDialog dialog,
                   bool withDuplicateAndSwap, QWidget* parent = nullptr);

    void addRow();
    void editCurrentRow();
    // Inserts a copy of the selected row after it and opens the dialog on the copy.
    void duplicateCurrentRow();
    // Exchanges the two cells of every row.
    void swapColumns();

private:
    bool editRow(int index);

    PairDialog m_dialog;
};

} // namespace ravelin
