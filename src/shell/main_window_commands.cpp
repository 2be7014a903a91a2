// The frame's table of commands and how a command finds whoever carries it out.

#include "admin/admin_window.h"
#include "shell/child_arrangement.h"
#include "shell/main_window.h"

#include <QMdiArea>
#include <QMenu>

namespace ravelin {

// A function-local static, so the table is built once, on the first call, and lives until the
// program ends; the span returned therefore stays valid. Rows with a handler are the frame's own
// commands. Rows with a null handler belong to the active administration and reach it through
// command().
std::span<const FrameCommand> MainWindow::commands() {
    using enum CommandId;
    using Frame = MainWindow;
    static const FrameCommand table[] = {
        // File
        {New, {}, QKeySequence::New, [](Frame& f) { f.newAdministration(); }},
        {Open, {}, QKeySequence::Open, [](Frame& f) { f.chooseAdministration(); }},
        {Save, "save", QKeySequence::Save, nullptr},
        {SaveAs, {}, {}, nullptr},
        {Exit, {}, QKeySequence::Quit, [](Frame& f) { f.close(); }},
        // Administration
        {Run, "run", Qt::Key_F5, nullptr},
        // Not the desktop's Refresh key, which is F5 here too: one key per command.
        {Refresh, {}, QKeySequence(Qt::CTRL | Qt::Key_R), nullptr},
        {Level, {}, {}, nullptr},
        // Edit
        {Undo, {}, QKeySequence::Undo, nullptr},
        {Redo, {}, QKeySequence::Redo, nullptr},
        {Cut, {}, QKeySequence::Cut, nullptr, true},
        {Copy, {}, QKeySequence::Copy, nullptr, true},
        {Paste, {}, QKeySequence::Paste, nullptr, true},
        {Delete, {}, QKeySequence::Delete, nullptr, true},
        {SelectAll, {}, QKeySequence::SelectAll, nullptr},
        {ZoomIn, "zoom-in", QKeySequence::ZoomIn, nullptr},
        {ZoomOut, "zoom-out", QKeySequence::ZoomOut, nullptr},
        {ReadOnly, {}, {}, nullptr},
        {Demo, {}, {}, nullptr},
        // Window
        {Cascade, {}, {}, [](Frame& f) { f.m_mdi->cascadeSubWindows(); }},
        {SideBySide, {}, {}, [](Frame& f) { arrangeSideBySide(*f.m_mdi); }},
        {ArrangeIcons, {}, {}, [](Frame& f) { arrangeIcons(*f.m_mdi); }},
        {OneBelowOther, {}, {}, [](Frame& f) { arrangeOneBelowOther(*f.m_mdi); }},
        {TileEvenly, {}, {}, [](Frame& f) { f.m_mdi->tileSubWindows(); }},
        {CloseAll, {}, {}, [](Frame& f) { f.closeAllChildren(); }},
        // Options
        {Language, {}, {}, [](Frame& f) { f.chooseLanguage(); }},
        {Settings, {}, {}, [](Frame& f) { f.showSettings(); }},
        // Help
        {Help, {}, QKeySequence::HelpContents, [](Frame& f) { f.showHelp(); }},
        {About, {}, {}, [](Frame& f) { f.showAbout(); }},
    };
    return table;
}

// Runs the first row that has this id and a handler, on this frame. Only when no such row exists
// does the id go to the active administration window. With no active child the result is false,
// for example Save when no administration is open.
bool MainWindow::command(CommandId id) {
    for (const FrameCommand& row : commands()) {
        if (row.id == id && row.handler != nullptr) {
            row.handler(*this);
            return true;
        }
    }
    AdminWindow* admin = activeAdministration();
    return admin != nullptr && admin->command(id);
}

// The entry starts with empty text and takes the shortcut of the row with this id; an id that has
// no row gets an entry without a shortcut. The pair is kept in m_actions so that updateEditorMenu
// can find a menu's entries by command.
QAction* MainWindow::addCommand(QMenu* menu, CommandId id) {
    QAction* action = menu->addAction(QString());
    for (const FrameCommand& row : commands()) {
        if (row.id == id) {
            action->setShortcut(row.shortcut);
            if (row.keyOfFocusedView) {
                action->setShortcutContext(Qt::WidgetShortcut); // the menu's own: never fires
            }
        }
    }
    // Triggering the entry, by click or by shortcut, goes through command(), so frame handling and
    // forwarding stay in one place.
    connect(action, &QAction::triggered, this, [this, id] { command(id); });
    m_actions.emplace_back(action, id);
    return action;
}

} // namespace ravelin
