#pragma once

// A list of rows with a column of buttons beside it: the frame the dialogs' folder, pattern and
// pair lists share. It knows rows, selection, delete and moving; how a row is added or edited
// (in place, or through a dialog) is left to the derived editor.
//
// Rows travel as the object kinds store them: lines separated by line feeds, columns by tabs.

#include "dialogs/dialog_context.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <map>
#include <string>
#include <string_view>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace ravelin {

enum class ListButton { Add, Edit, Duplicate, Delete, Up, Down, Swap, Browse };

class ListEditor : public QWidget {
    Q_OBJECT

public:
    // columns is a column description ("caption|width", tab between columns). context must
    // outlive the editor.
    ListEditor(const DialogContext& context, const QString& columns, QWidget* parent = nullptr);

    // Replaces the rows by the lines of text; a final line feed makes no empty last row.
    void setRows(std::string_view text);
    // The rows, line feed between rows and tab between columns. Whole rows only: a row that
    // would take the text beyond maxLength characters is left out with every row after it.
    std::string rows(std::size_t maxLength) const;

    int rowCount() const;
    // The row's cells; empty for a row that does not exist.
    QStringList row(int index) const;
    // The selected row, -1 when none.
    int currentRow() const;
    void setCurrentRow(int index);

    QTreeWidget* list() const { return m_list; }
    // The button, or null when this editor has none of that kind.
    QPushButton* button(ListButton which) const;

protected:
    const DialogContext& context() const { return m_context; }
    int columnCount() const;

    // Adds a button below those added before; it is enabled by updateButtons().
    QPushButton* addButton(ListButton which, int stringId, std::string_view fallback);
    // The standard delete, move up and move down buttons.
    void addOrderButtons();
    // Inserts a row at index (clamped to the end) and selects it.
    QTreeWidgetItem* insertRow(int index, const QStringList& cells);
    void removeRow(int index);
    // Whether text equals the first cell of another row than except.
    bool hasOtherRow(const QString& text, int except) const;
    // Edit, duplicate, delete and the move buttons follow the selection.
    virtual void updateButtons();

private:
    void moveCurrent(int step);

    DialogContext m_context;
    QTreeWidget* m_list = nullptr;
    QVBoxLayout* m_buttonColumn = nullptr;
    std::map<ListButton, QPushButton*> m_buttons;
};

} // namespace ravelin
