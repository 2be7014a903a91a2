// The frame's menus for the open job's editor: edit commands and one entry per object kind.

#include "admin/admin_window.h"
#include "dialogs/gui_kinds.h"
#include "editor/job_editor.h"
#include "shell/main_window.h"
#include "widgets/icons.h"
#include "widgets/shell_environment.h"

#include <QMenu>
#include <QMenuBar>

namespace ravelin {

namespace {

constexpr int kMenuEdit = 14098;
constexpr int kMenuObjects = 14099;

} // namespace

// Adds the Edit and Objects menus at the end of the menu bar and records each in m_menus with its
// caption string. Every entry goes through addCommand, so it runs via command() and is listed in
// m_actions.
void MainWindow::createEditorMenus() {
    using enum CommandId;
    QMenu* edit = menuBar()->addMenu(QString());
    m_menus.emplace_back(edit, kMenuEdit);
    addCommand(edit, Undo);
    addCommand(edit, Redo);
    edit->addSeparator();
    for (const CommandId id : {Cut, Copy, Paste, Delete}) {
        addCommand(edit, id);
    }
    edit->addSeparator();
    addCommand(edit, SelectAll);
    edit->addSeparator();
    addCommand(edit, ZoomIn);
    addCommand(edit, ZoomOut);
    edit->addSeparator();
    // Checkable, so that updateEditorMenu's setChecked can show the editor's state for these two
    // entries.
    addCommand(edit, ReadOnly)->setCheckable(true);
    addCommand(edit, Demo)->setCheckable(true);

    QMenu* objects = menuBar()->addMenu(QString());
    m_menus.emplace_back(objects, kMenuObjects);
    // One entry for each standard object kind, with that kind's picture as its icon.
    for (const GuiKindInfo& gui : standardGuiKinds()) {
        addCommand(objects, gui.addCommand)->setIcon(icons::picture(gui.picture));
    }
    for (QMenu* menu : {edit, objects}) {
        // The state is worked out just before the menu opens, from the active administration's
        // editor.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { updateEditorMenu(menu); });
        // Shortcuts stay usable whatever the menu showed last; the editor refuses what it must.
        connect(menu, &QMenu::aboutToHide, this, [this, menu] {
            for (QAction* action : menu->actions()) {
                action->setEnabled(!activeRunOpen());
            }
        });
    }
}

// Touches only those entries of m_actions that belong to menu. Each entry is enabled when an
// editor exists, its administration has no run open, and the editor allows the command.
void MainWindow::updateEditorMenu(QMenu* menu) {
    const AdminWindow* admin = activeAdministration();
    JobEditor* editor = admin != nullptr ? admin->editor() : nullptr;
    for (const auto& [action, id] : m_actions) {
        if (!menu->actions().contains(action)) {
            continue;
        }
        action->setEnabled(editor != nullptr && !admin->runOpen() && editor->commandEnabled(id));
        action->setChecked(editor != nullptr && editor->commandChecked(id));
        if (id == CommandId::Undo || id == CommandId::Redo) {
            // "Undo: <operation>"; without one only the words before the colon stay.
            const QString base = m_env.text(menuEntryString(id));
            const qsizetype colon = base.indexOf(QLatin1Char(':'));
            const QString name = editor == nullptr       ? QString()
                                 : id == CommandId::Undo ? editor->undoName()
                                                         : editor->redoName();
            // Example: for a base text of "Undo: x" the colon is at 4, so left(5) gives "Undo:",
            // and the entry reads "Undo: Move" when the editor's undo name is Move. A text without
            // a colon is used as it stands.
            action->setText(colon < 0 ? base : base.left(colon + 1) + QLatin1Char(' ') + name);
        }
    }
}

} // namespace ravelin
