#pragma once

// The frame window: the multiple-document area holding administration windows, the menus, the
// command tool bar and the status bar. The frame handles its own commands (open, new, arrange,
// language, settings, help, about, exit) and hands every other command to the active child.

#include "core/command_id.h"
#include "shell/frame_commands.h"

#include <QMainWindow>
#include <QPointer>
#include <filesystem>
#include <span>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace ravelin {

class AdminWindow;
class ShellEnvironment;
class UserGuideWindow;

namespace uibars {
class CommandBar;
class StatusFields;
} // namespace uibars

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(ShellEnvironment& env);
    ~MainWindow() override;

    // Every command of the frame's menus and tool bar but the add-object commands, one row each.
    // Built on first use, which must come after the application object.
    static std::span<const FrameCommand> commands();
    // Runs a frame command or forwards it to the active child. False when nobody knew it.
    bool command(CommandId id);
    // A new administration window showing path (pushed onto the recent list); null when the
    // file could not be loaded (shown).
    AdminWindow* openAdministration(const std::filesystem::path& path);
    AdminWindow* newAdministration();
    // Opens the most recent administration, when there is one.
    void openLastAdministration();
    // At start: the most recent administration, or on a first start (empty recent list) the
    // demo administration.
    void openStartAdministration();
    // Copies the sample jobs of every language and the demo administration into the data
    // directory (files already there stay as they are) and opens that administration. Null when
    // the program's sample files are missing or the administration cannot be copied or loaded.
    AdminWindow* openDemoAdministration();
    // Switches the interface language; a code equal to the current one changes and writes
    // nothing. Refused (false) while a run is open, because runs read the catalogue.
    bool switchLanguage(int code);
    // Menus, tool bar and captions in the current language.
    void retranslate();

    QMdiArea* mdiArea() const { return m_mdi; }
    AdminWindow* activeAdministration() const;
    uibars::StatusFields* statusFields() const { return m_status; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createBars();
    // The menus of the job editor's commands (main_window_editor.cpp).
    void createEditorMenus();
    // Enables, checks and names (undo / redo) the entries of menu for the open job.
    void updateEditorMenu(QMenu* menu);
    // A menu entry of the command, with the shortcut of its row.
    QAction* addCommand(QMenu* menu, CommandId id);
    void fillRecentMenu();
    void chooseAdministration();
    void chooseLanguage();
    void showSettings();
    void showHelp();
    void showAbout();
    bool closeAllChildren();
    void applyWindowSettings();
    void storeWindowSettings();
    AdminWindow* addChild(AdminWindow* admin);
    // Opens the run window for a job of that administration, which waits until it closes.
    void runJob(AdminWindow* admin, const std::filesystem::path& job);
    // Whether the active administration has a run open: its commands are refused meanwhile.
    bool activeRunOpen() const;
    // Greys the menu entries and tool-bar buttons of the active administration's commands while
    // its run is open.
    void updateRunCommands();
    // Clears the status fields and lets the newly active child fill them.
    void childActivated(QMdiSubWindow* window);
    // Opens an entry of the recent list; an entry whose file is gone leaves the list.
    AdminWindow* openRecent(const std::string& entry);

    ShellEnvironment& m_env;
    QMdiArea* m_mdi = nullptr;
    uibars::CommandBar* m_tools = nullptr;
    uibars::StatusFields* m_status = nullptr;
    QMenu* m_recent = nullptr;
    // The user guide's window once opened; closing it only hides it.
    QPointer<UserGuideWindow> m_guide;
    // Whether children open maximised: the last state the user gave the active child.
    bool m_childrenMaximized = true;
    std::vector<std::pair<QMenu*, int>> m_menus;           // menu and its caption's string
    std::vector<std::pair<QAction*, CommandId>> m_actions; // entry and its command
};

} // namespace ravelin
