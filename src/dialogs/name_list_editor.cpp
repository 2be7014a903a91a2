/*
 * Turns the list frame into a one-column name list edited in place, with add, edit and the shared
 * order buttons and an optional browse button. The item delegate does not write the edited text
 * itself. It queues a call to commitEdit, which either stores the text or shows an error box and
 * leaves the row unchanged. A row created by addRow is tracked in m_newRow until its edit closes,
 * so cancelling that first edit removes the row again.
 */
#include "dialogs/name_list_editor.h"

#include "core/user_interface.h"
#include "dialogs/dialog_widgets.h"
#include "widgets/qt_text.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <utility>

namespace ravelin {

namespace {

// Resource string ids of the new-entry text and of the folder chooser's title.
constexpr int kNewEntry = 4202;
constexpr int kChooseFolderTitle = 3006;
// Where the file-set dialogs remember the folder chosen last.
constexpr std::string_view kLastUsed = "LastUsed";
constexpr std::string_view kSelectPath = "SelectPath";

// Ending an edit goes through NameListEditor::commitEdit, queued: the refusal box must not
// open while the edit field is still closing, or the focus change would end the edit twice.
class CheckedEditDelegate : public QStyledItemDelegate {
public:
    explicit CheckedEditDelegate(NameListEditor& editor)
        : QStyledItemDelegate(&editor), m_editor(editor) {}

    void setModelData(QWidget* field, QAbstractItemModel* /*model*/,
                      const QModelIndex& index) const override {
        const auto* line = qobject_cast<QLineEdit*>(field);
        if (line == nullptr) {
            return;
        }
        // A persistent index follows the row if rows move before the queued call runs. It turns
        // invalid if the row is removed, which the lambda checks.
        const QPersistentModelIndex row(index);
        const QString text = line->text();
        QMetaObject::invokeMethod(
            &m_editor,
            [editor = &m_editor, row, text] {
                if (row.isValid()) {
                    editor->commitEdit(row.row(), text);
                }
            },
            Qt::QueuedConnection);
    }

private:
    NameListEditor& m_editor;
};

} // namespace

NameListEditor::NameListEditor(const DialogContext& context, const QString& columns,
                               QWidget* parent)
    : ListEditor(context, columns, parent) {
    auto* delegate = new CheckedEditDelegate(*this);
    list()->setItemDelegate(delegate);
    connect(delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Every edit that closes clears the tracking, so only the first edit of a new row
                // can remove it.
                const QPersistentModelIndex added = std::exchange(m_newRow, {});
                // RevertModelCache is the hint for a cancelled edit, as with Escape. An accepted
                // edit keeps the row even when commitEdit refuses its text, and the row then keeps
                // its fresh name.
                if (hint == QAbstractItemDelegate::RevertModelCache && added.isValid()) {
                    // After the view has closed the edit field.
                    QTimer::singleShot(0, this, [this, added] {
                        if (added.isValid()) {
                            removeRow(added.row());
                        }
                    });
                }
            });
    // This replaces the NoEditTriggers that ListEditor set.
    list()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    connect(addButton(ListButton::Add, 21000, "Hinzuf\xFCgen"), &QPushButton::clicked, this,
            &NameListEditor::addRow);
    connect(addButton(ListButton::Edit, 21001, "Bearbeiten"), &QPushButton::clicked, this,
            &NameListEditor::editCurrentRow);
    addOrderButtons();
}

void NameListEditor::addBrowseButton() {
    connect(addButton(ListButton::Browse, 21007, "Durchsuchen..."), &QPushButton::clicked, this,
            &NameListEditor::browse);
}

QString NameListEditor::freshName() const {
    const QString base = resourceText(context().catalogue, kNewEntry, "Neuer Eintrag");
    QString name = base;
    // Counts on from 2 until a name is free. With rows base and base 2 present, the loop tries
    // base 2 and then returns base 3. The -1 excludes no row.
    for (int number = 2; hasOtherRow(name, -1); ++number) {
        name = QStringLiteral("%1 %2").arg(base).arg(number);
    }
    return name;
}

void NameListEditor::addRow() {
    QTreeWidgetItem* item = insertRow(rowCount(), {freshName()});
    list()->setFocus();
    list()->editItem(item, 0);
    m_newRow = list()->model()->index(rowCount() - 1, 0);
}

void NameListEditor::editCurrentRow() {
    if (QTreeWidgetItem* item = list()->topLevelItem(currentRow())) {
        list()->setFocus();
        list()->editItem(item, 0);
    }
}

bool NameListEditor::commitEdit(int row, const QString& text) {
    QTreeWidgetItem* item = list()->topLevelItem(row);
    if (item == nullptr) {
        return false;
    }
    // Only blank text is refused. The text is stored untrimmed and compared for duplicates exactly
    // as typed.
    if (text.trimmed().isEmpty()) {
        context().ui.errorBox(BoxKind::Error, "NeedFileName");
        return false;
    }
    // The row's own index is excluded, so confirming an unchanged name is not a duplicate.
    if (hasOtherRow(text, row)) {
        context().ui.errorBox(BoxKind::Error, "DoubleEntry", {fromQString(text)});
        return false;
    }
    item->setText(0, text);
    return true;
}

void NameListEditor::browse() {
    const QString title =
        resourceText(context().catalogue, kChooseFolderTitle, "Verzeichnis w\xE4hlen");
    QString chosen;
    // With a test chooser set, this code finds the start folder and remembers the choice around
    // it; otherwise choosePath does both.
    if (m_chooser) {
        const QString start =
            chooserStartFolder(context().settings, kSelectPath, QString(), kLastUsed);
        chosen = m_chooser(window(), title, start);
        rememberChosenFolder(context().settings, kSelectPath, chosen, ChooserKind::Folder,
                             kLastUsed);
    } else {
        chosen = choosePath(window(), context().settings, kSelectPath, ChooserKind::Folder, title,
                            QString(), QString(), kLastUsed);
    }
    // An empty result adds no row.
    if (!chosen.isEmpty()) {
        insertRow(rowCount(), {chosen});
    }
}

} // namespace ravelin
