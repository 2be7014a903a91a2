#pragma once

// The administration window: the tree of one administration on the left (root, server farm with
// its servers, folder farm with its folders and their jobs), on the right the selected job's
// information rows above an information pane. Context menus offer the model's operations; the
// pane proportions are kept in the user settings.

#include "admin/model/admin_model.h"
#include "admin/served_jobs.h"

#include <QWidget>
#include <filesystem>
#include <optional>

class QKeyEvent;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace ravelin {

class JobEditor;
class ShellEnvironment;
class TASKPOOL;

class AdminWindow : public QWidget {
    Q_OBJECT
public:
    explicit AdminWindow(ShellEnvironment& env, QWidget* parent = nullptr);
    ~AdminWindow() override;

    // Loads an administration file (a failure was shown) and shows it.
    bool loadFile(const std::filesystem::path& path);
    // Commands of the frame and the context menus: close, save, save as, refresh, level, the
    // item commands of the tree, and the open job's editor commands. False for a command the
    // window does not know.
    bool command(CommandId id);
    // Saves the open job and, when the administration changed, asks "SaveAdminChanges": Yes
    // saves, No discards, Cancel keeps the window open (false). Nothing closes yet: a true answer
    // is kept for the close that follows, until forgetCloseAnswer.
    bool mayClose();
    void forgetCloseAnswer() { m_closeAgreed = false; }
    // Sends the texts of the status fields (500, 501) through statusText, for the frame to show
    // while this window is active.
    void refreshStatus();
    // Shows the tree's fixed captions in the current language.
    void retranslate();
    // The frame opened the run asked for by runRequested: the window takes no input and no
    // command, and asks for no other run, until runEnded.
    void runStarted();
    void runEnded();
    bool runOpen() const { return m_runOpen; }

    AdminModel& model() { return m_model; }
    QTreeWidget* tree() const { return m_tree; }
    // The information rows of the open job's current object.
    QTreeWidget* details() const { return m_details; }
    // The open job's editor; null while no job is selected.
    JobEditor* editor() const { return m_editor; }

signals:
    void pathChanged(const QString& path);
    void statusText(int field, const QString& text);
    // Run the job file at that path (saved just before); the frame opens the run window.
    void runRequested(const std::filesystem::path& job);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Selected {
        int type = 0;
        int folder = -1;
        int index = -1;
    };
    void buildPanes();
    void rebuildTree();
    // Selects the item at that place; false when there is none.
    bool select(int type, int folder, int index);
    // Selects the item at the place of keep, or after a removal its previous sibling, or else
    // its parent.
    void reselect(const Selected& keep);
    Selected selected() const;
    void selectionChanged();
    // The detail and information panes with the open job (admin_window_editor.cpp).
    void buildJobPanes();
    void openEditor(TASKPOOL& job);
    void closeEditor();
    void showCurrentObjectRows();
    void refreshEditorStatus();
    // Runs a command of the open job's editor; copy, paste and delete only while the tree does
    // not have the focus. False when it is no command for the editor.
    bool editorCommand(CommandId id);
    void showContextMenu(const QPoint& position);
    void labelEdited(QTreeWidgetItem* item);
    void addServer();
    void editLabel();
    bool itemCommand(CommandId id, const Selected& item);
    // Pastes the job on the clipboard into the folder at that place.
    void pasteJob(int folder);
    // Once the command has returned: selects the job at that place and starts editing its label.
    void requestLabelEdit(int folder, std::optional<std::size_t> job);
    bool jobCommand(CommandId id, const Selected& item);
    bool save();
    bool saveAs();
    void runJob(const Selected& item);
    // The job service on this machine (admin_window_service.cpp): asks it again for its jobs and
    // shows each served job's last run and next firing as the tool tip of its item.
    void refreshServed();
    void showServed();
    const ServedJobStatus* servedStatus(int folder, int index) const;
    QString servedText(const ServedJobStatus& job) const;
    bool servedJobRunnable(int folder, int index) const;
    void runServedJob(int folder, int index);
    // Opens the job file with the desktop's handler for XML files.
    void showXml(std::size_t folder, std::size_t job);
    // Stores the proportion of the tree (vertical separator) or of the detail pane after a drag.
    void storeProportions(bool tree);
    void applyProportions();
    // Delete and Tab on the tree; true when the key was used.
    bool treeKey(const QKeyEvent& key);
    // Whether the item the key or command is meant for allows it; see treeKey.
    bool treeKeyApplies(const QKeyEvent& key) const;

    ShellEnvironment& m_env;
    AdminModel m_model;
    ServedJobs m_served;
    QSplitter* m_split = nullptr;
    QSplitter* m_rightSplit = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTreeWidget* m_details = nullptr;
    QWidget* m_info = nullptr;
    QWidget* m_detailBlank = nullptr;
    JobEditor* m_editor = nullptr;
    bool m_rebuilding = false;
    // The tree, not the job editor, had the focus last within this window: copy and paste from
    // the frame then mean jobs rather than objects.
    bool m_treeFocused = true;
    bool m_runOpen = false;
    bool m_closeAgreed = false; // mayClose said yes; the close itself has not come yet
};

} // namespace ravelin
