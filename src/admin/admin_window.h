#pragma once

// The administration window: the tree of one administration on the left (root, server farm with
// its servers, folder farm with its folders and their jobs), on the right the selected job's
// information rows above an information pane. Context menus offer the model's operations; the
// pane proportions are kept in the user settings.

#include "admin_model.h"

#include <QWidget>
#include <filesystem>
#include <optional>

class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace ravelin {

class ShellEnvironment;

class AdminWindow : public QWidget {
    Q_OBJECT
public:
    explicit AdminWindow(ShellEnvironment& env, QWidget* parent = nullptr);
    ~AdminWindow() override;

    // Loads an administration file (a failure was shown) and shows it.
    bool loadFile(const std::filesystem::path& path);
    // Commands of the frame and the context menus: 40 close, 43 save, 44 save as, 96 refresh,
    // the item commands of the tree. False for a command the window does not know.
    bool command(int id);
    // Asks "SaveAdminChanges" when changed; false keeps the window open.
    bool mayClose();

    AdminModel& model() { return m_model; }
    QTreeWidget* tree() const { return m_tree; }
    QTreeWidget* details() const { return m_details; }

signals:
    void pathChanged(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Selected {
        int type = 0;
        int folder = -1;
        int index = -1;
    };
    void buildPanes();
    void rebuildTree();
    void select(int type, int folder, int index);
    Selected selected() const;
    void selectionChanged();
    void showJobRows();
    void showContextMenu(const QPoint& position);
    void labelEdited(QTreeWidgetItem* item);
    void addServer();
    void editLabel();
    bool itemCommand(int id, const Selected& item);
    bool jobCommand(int id, const Selected& item);
    bool save();
    bool saveAs();
    void runJob(const Selected& item);
    // Opens the job file with the desktop's handler for XML files.
    void showXml(std::size_t folder, std::size_t job);
    void storeProportions();
    void applyProportions();

    ShellEnvironment& m_env;
    AdminModel m_model;
    QSplitter* m_split = nullptr;
    QSplitter* m_rightSplit = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTreeWidget* m_details = nullptr;
    QWidget* m_info = nullptr;
    bool m_rebuilding = false;
};

} // namespace ravelin
