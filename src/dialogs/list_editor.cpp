/*
 * Implements the list frame shared by the dialogs' list editors: a single-selection tree widget
 * that is not editable by default, beside a column of buttons that derived editors add through
 * addButton. Rows enter as text through setRows and leave through rows(). In between, insertRow,
 * removeRow and the move buttons change them one at a time. Every change of selection or rows ends
 * in updateButtons, which enables each button according to the current row. updateButtons is
 * virtual, so derived editors can add rules of their own.
 */
#include "dialogs/list_editor.h"

#include "widgets/list_columns.h"
#include "widgets/qt_text.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace ravelin {

ListEditor::ListEditor(const DialogContext& context, const QString& columns, QWidget* parent)
    : QWidget(parent), m_context(context) {
    m_list = new QTreeWidget;
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMinimumHeight(80);
    applyListColumns(*m_list, columns);
    // The columns share the list's width, so that no row hides behind a scroll bar.
    m_list->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // At least 160 pixels per column; columnCount() counts one column even when the description
    // gave none.
    m_list->setMinimumWidth(160 * columnCount());
    // The buttons depend on the selection, so any selection change, by mouse or keyboard, runs
    // updateButtons again.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { updateButtons(); });

    m_buttonColumn = new QVBoxLayout;
    m_buttonColumn->setContentsMargins(0, 0, 0, 0);
    m_buttonColumn->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list, 1);
    layout->addLayout(m_buttonColumn);
}

void ListEditor::setRows(std::string_view text) {
    m_list->clear();
    const QString all = toQString(text);
    QStringList lines = all.split(QLatin1Char('\n'));
    // Without this, "a\nb\n" would split into three lines and show an empty third row. An empty
    // text splits into one empty line, which is removed here, so it gives no rows at all.
    if (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.removeLast();
    }
    for (const QString& line : lines) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // Cells beyond the column count are dropped, and missing cells stay empty. With two
        // columns, "x\ty\tz" shows x and y.
        const QStringList cells = line.split(QLatin1Char('\t'));
        for (int column = 0; column < columnCount() && column < cells.size(); ++column) {
            item->setText(column, cells[column]);
        }
    }
    updateButtons();
}

std::string ListEditor::rows(std::size_t maxLength) const {
    std::string text;
    for (int index = 0; index < rowCount(); ++index) {
        std::string line = fromQString(row(index).join(QLatin1Char('\t')));
        // separator counts the line feed placed before every row except the first. For rows "a"
        // and "bc" with maxLength 3, "a" fits (1). Then 1 + 1 + 2 = 4 exceeds 3, so the result is
        // "a" alone.
        const std::size_t separator = text.empty() ? 0 : 1;
        if (text.size() + separator + line.size() > maxLength) {
            break;
        }
        text += (separator != 0 ? "\n" : "") + line;
    }
    return text;
}

int ListEditor::rowCount() const {
    return m_list->topLevelItemCount();
}

QStringList ListEditor::row(int index) const {
    QStringList cells;
    if (const QTreeWidgetItem* item = m_list->topLevelItem(index)) {
        for (int column = 0; column < columnCount(); ++column) {
            cells << item->text(column);
        }
    }
    return cells;
}

int ListEditor::currentRow() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front());
}

void ListEditor::setCurrentRow(int index) {
    QTreeWidgetItem* item = m_list->topLevelItem(index);
    // Clearing first means an index outside the rows, such as -1, leaves nothing selected rather
    // than keeping the old row.
    m_list->clearSelection();
    if (item != nullptr) {
        m_list->setCurrentItem(item);
        item->setSelected(true);
        m_list->scrollToItem(item);
    }
    updateButtons();
}

QPushButton* ListEditor::button(ListButton which) const {
    const auto found = m_buttons.find(which);
    return found == m_buttons.end() ? nullptr : found->second;
}

int ListEditor::columnCount() const {
    // Never less than 1, so a list without a column description still shows and reads one column.
    return std::max(1, m_list->columnCount());
}

QPushButton* ListEditor::addButton(ListButton which, int stringId, std::string_view fallback) {
    auto* pushButton = new QPushButton(resourceText(m_context.catalogue, stringId, fallback));
    pushButton->setAutoDefault(false);
    // Before the stretch, which stays last so that the buttons sit at the top.
    m_buttonColumn->insertWidget(m_buttonColumn->count() - 1, pushButton);
    m_buttons[which] = pushButton;
    updateButtons();
    return pushButton;
}

void ListEditor::addOrderButtons() {
    connect(addButton(ListButton::Delete, 21002, "L\xF6schen"), &QPushButton::clicked, this,
            [this] { removeRow(currentRow()); });
    connect(addButton(ListButton::Up, 21003, "Nach oben"), &QPushButton::clicked, this,
            [this] { moveCurrent(-1); });
    connect(addButton(ListButton::Down, 21004, "Nach unten"), &QPushButton::clicked, this,
            [this] { moveCurrent(1); });
}

QTreeWidgetItem* ListEditor::insertRow(int index, const QStringList& cells) {
    auto* item = new QTreeWidgetItem;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    for (int column = 0; column < columnCount() && column < cells.size(); ++column) {
        item->setText(column, cells[column]);
    }
    // Negative or past-the-end indexes append: with 3 rows, index 7 or -1 inserts at 3.
    const int at = index < 0 || index > rowCount() ? rowCount() : index;
    m_list->insertTopLevelItem(at, item);
    setCurrentRow(at);
    return item;
}

void ListEditor::removeRow(int index) {
    delete m_list->takeTopLevelItem(index);
    // The row that moved into the place, or the new last one, keeps the buttons useful.
    setCurrentRow(std::min(index, rowCount() - 1));
}

bool ListEditor::hasOtherRow(const QString& text, int except) const {
    for (int index = 0; index < rowCount(); ++index) {
        if (index != except && m_list->topLevelItem(index)->text(0) == text) {
            return true;
        }
    }
    return false;
}

void ListEditor::updateButtons() {
    const int current = currentRow();
    const bool selected = current >= 0;
    // Edit, duplicate and delete need only a selection. With 3 rows, selecting row 0 disables Up
    // and selecting row 2 disables Down. Buttons this editor never added are skipped.
    for (ListButton which : {ListButton::Edit, ListButton::Duplicate, ListButton::Delete}) {
        if (QPushButton* pushButton = button(which)) {
            pushButton->setEnabled(selected);
        }
    }
    if (QPushButton* up = button(ListButton::Up)) {
        up->setEnabled(selected && current > 0);
    }
    if (QPushButton* down = button(ListButton::Down)) {
        down->setEnabled(selected && current < rowCount() - 1);
    }
}

void ListEditor::moveCurrent(int step) {
    const int current = currentRow();
    const int target = current + step;
    // The first row cannot move up and the last cannot move down; with no selection nothing moves.
    if (current < 0 || target < 0 || target >= rowCount()) {
        return;
    }
    QTreeWidgetItem* item = m_list->takeTopLevelItem(current);
    m_list->insertTopLevelItem(target, item);
    // Selecting the moved row again also refreshes the buttons, so repeated clicks keep moving the
    // same row.
    setCurrentRow(target);
}

} // namespace ravelin
