/*
 * Wires the list's buttons and double-click to row operations that all funnel through editRow.
 * editRow runs the pair dialog on a copy of the row's cells and writes both cells back only on
 * acceptance. The buttons are added in the order add, edit, optional duplicate, the shared order
 * buttons, then optional swap.
 */
#include "dialogs/pair_list_editor.h"

#include <QPushButton>
#include <QTreeWidget>

namespace ravelin {

PairListEditor::PairListEditor(const DialogContext& context, const QString& columns,
                               PairDialog dialog, bool withDuplicateAndSwap, QWidget* parent)
    : ListEditor(context, columns, parent), m_dialog(std::move(dialog)) {
    connect(list(), &QTreeWidget::itemDoubleClicked, this, [this] { editCurrentRow(); });
    connect(addButton(ListButton::Add, 21000, "Hinzuf\xFCgen"), &QPushButton::clicked, this,
            &PairListEditor::addRow);
    connect(addButton(ListButton::Edit, 21001, "Bearbeiten"), &QPushButton::clicked, this,
            &PairListEditor::editCurrentRow);
    if (withDuplicateAndSwap) {
        connect(addButton(ListButton::Duplicate, 21005, "Duplizieren"), &QPushButton::clicked, this,
                &PairListEditor::duplicateCurrentRow);
    }
    addOrderButtons();
    if (withDuplicateAndSwap) {
        connect(addButton(ListButton::Swap, 21006, "Spalten tauschen"), &QPushButton::clicked, this,
                &PairListEditor::swapColumns);
    }
}

void PairListEditor::addRow() {
    const int index = rowCount();
    insertRow(index, {QString(), QString()});
    // A new row is appended first so the dialog edits a real row. If the dialog is cancelled, or
    // no pair dialog was given, the row is removed again.
    if (!editRow(index)) {
        removeRow(index);
    }
}

void PairListEditor::editCurrentRow() {
    if (currentRow() >= 0) {
        editRow(currentRow());
    }
}

void PairListEditor::duplicateCurrentRow() {
    const int current = currentRow();
    if (current < 0) {
        return;
    }
    insertRow(current + 1, row(current));
    // The copy stays in the list even if the dialog on it is cancelled.
    editRow(current + 1);
}

void PairListEditor::swapColumns() {
    // Works directly on the tree items, e.g. a row ("a", "b") becomes ("b", "a"); an empty list
    // does nothing.
    for (int index = 0; index < rowCount(); ++index) {
        QTreeWidgetItem* item = list()->topLevelItem(index);
        const QString first = item->text(0);
        item->setText(0, item->text(1));
        item->setText(1, first);
    }
}

bool PairListEditor::editRow(int index) {
    QStringList pair = row(index);
    // An empty PairDialog counts as a refusal, so nothing is written back.
    if (!m_dialog || !m_dialog(window(), pair)) {
        return false;
    }
    QTreeWidgetItem* item = list()->topLevelItem(index);
    // value() yields an empty string for a missing cell, so a dialog that leaves pair with one
    // element clears the second column.
    item->setText(0, pair.value(0));
    item->setText(1, pair.value(1));
    return true;
}

} // namespace ravelin
