/*
 * Shows an administration model as a tree of servers, folders and jobs, beside a detail pane for
 * the open job's editor and an information pane below it. Commands from the frame, the context
 * menu and tree keys are routed into the model. Each tree item carries its type, folder index and
 * server or job index in data roles, so rebuildTree can recreate the whole tree from the model
 * after a change and then reselect by those numbers. Selecting a job opens it in the model and in
 * its editor; any other selection closes the editor and leaves the job. m_rebuilding silences the
 * selection, expand and label signals while the tree is refilled. Splitter positions are stored as
 * per-mille proportions in the settings and applied again on every resize.
 */
#include "admin/admin_window.h"

#include "core/job_file.h"
#include "core/taskpool.h"
#include "editor/job_editor.h"
#include "platform/cp1252.h"
#include "widgets/file_chooser.h"
#include "widgets/icons.h"
#include "widgets/level_dialog.h"
#include "widgets/qt_text.h"
#include "widgets/save_question.h"
#include "widgets/shell_environment.h"
#include "widgets/shell_strings.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace ravelin {

using enum CommandId;

namespace {

// Data roles holding the TreeItemType as an int, the folder index and the server or job index. -1
// marks a role that does not apply, so select() can find an item from numbers alone.
constexpr int kTypeRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;
constexpr int kIndexRole = Qt::UserRole + 2;

constexpr int kMinimumPane = 100; // pixels a dragged separator leaves the tree and the detail pane
constexpr int kMinimumInfoRoom = 50; // pixels it leaves the information pane with its separator
constexpr int kChooseFolderTitle = 3006;
// Status field identifiers sent with statusText; refreshStatus() empties both when no job is open.
constexpr int kObjectsField = 500;
constexpr int kSelectedField = 501;
// Beside a copied job's text: the name the tree showed for it, which its file name gave and the
// Name inside the text need not match.
constexpr const char* kJobNameClipboardFormat = "application/x-ravelin-job-name";

// The path a save dialog chose, ending in the extension of the filter chosen with it ("*.eax"
// in "Administration (*.eax)") unless it ends in it already: "second" is saved as "second.eax".
QString withFilterExtension(const QString& path, const QString& filter) {
    // Captures the extension after a "*" that is followed by a dot, up to whitespace, a semicolon,
    // a wildcard or a closing parenthesis: "(*.eax)" yields ".eax". Being static, it is built
    // once.
    static const QRegularExpression pattern(QStringLiteral(R"(\*(\.[^\s;*?)]+))"));
    const QRegularExpressionMatch match = pattern.match(filter);
    // An empty path stays empty, so the caller still sees that nothing was chosen. A filter
    // without the pattern leaves the path as it is. The comparison ignores case, so "second.EAX"
    // is kept unchanged.
    if (path.isEmpty() || !match.hasMatch() ||
        path.endsWith(match.captured(1), Qt::CaseInsensitive)) {
        return path;
    }
    return path + match.captured(1);
}

// Hands the events of a watched widget to a function before the widget sees them.
class EventHook : public QObject {
public:
    using Handler = std::function<bool(QEvent& event)>;
    EventHook(QObject* parent, Handler handler) : QObject(parent), m_handler(std::move(handler)) {}
    // Returning true swallows the event before the watched widget sees it; false lets it go on.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override { return m_handler(*event); }

private:
    Handler m_handler;
};

bool isJob(TreeItemType type) {
    return type == TreeItemType::Job || type == TreeItemType::DemoJob;
}

// Demo and ordinary jobs are siblings alike when a selection moves along a folder.
bool sameKind(int a, int b) {
    // Example: a selected DemoJob at folder 2, index 3 is still found when the rebuilt tree shows
    // a Job there, because select() compares kinds with this.
    return a == b || (isJob(static_cast<TreeItemType>(a)) && isJob(static_cast<TreeItemType>(b)));
}

// Every tree item is made here, so all three data roles are set on each one. The icon depends only
// on the type; rebuildTree gives folders a refined icon afterwards.
QTreeWidgetItem* makeItem(const QString& text, TreeItemType type, int folder, int index) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, kTypeRole, static_cast<int>(type));
    item->setData(0, kFolderRole, folder);
    item->setData(0, kIndexRole, index);
    item->setIcon(0, icons::treeItem(type));
    return item;
}

// The context menu entries of each item type; nullopt separates.
std::vector<std::optional<CommandId>> menuOf(TreeItemType type) {
    // Root, and any item with no entries, gets an empty list.
    switch (type) {
    case TreeItemType::ServerFarm:
        return {AddServer};
    case TreeItemType::Server:
        return {RenameServer, RemoveServer};
    case TreeItemType::FolderFarm:
        return {AddFolder};
    case TreeItemType::Folder:
        return {NewJob, PasteJob, std::nullopt, ChooseFolderDirectory, RemoveFolder};
    case TreeItemType::Job:
    case TreeItemType::DemoJob:
        return {RunJob,    RunServedJob, ShowXml, std::nullopt,
                RenameJob, DuplicateJob, CopyJob, DeleteJob};
    case TreeItemType::Root:
        break;
    }
    return {};
}

} // namespace

// The panes must exist before rebuildTree() fills the tree, and the splitters must exist before
// the loop below configures them.
AdminWindow::AdminWindow(ShellEnvironment& env, QWidget* parent)
    : QWidget(parent), m_env(env), m_model(env.adminServices()) {
    setObjectName(QStringLiteral("AdminWindow"));
    buildPanes();
    rebuildTree();
    // A separator drag shows a bar and takes effect on release, when the proportion is stored.
    for (QSplitter* split : {m_split, m_rightSplit}) {
        split->setOpaqueResize(false);
        split->setChildrenCollapsible(false);
    }
    // The hook is a child of this window and filters only the tree's events. ShortcutOverride is
    // accepted for Delete and Tab when they apply, so the following KeyPress reaches the tree,
    // where treeKey() handles it.
    m_tree->installEventFilter(new EventHook(this, [this](QEvent& event) {
        if (event.type() == QEvent::ShortcutOverride &&
            treeKeyApplies(static_cast<QKeyEvent&>(event))) {
            event.accept(); // the tree's own meaning wins over a frame shortcut on the same key
            return true;
        }
        return event.type() == QEvent::KeyPress && treeKey(static_cast<QKeyEvent&>(event));
    }));
    // Opening a branch selects it, as a click on it would.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // During rebuildTree(), expandAll() opens every branch; without this check, each branch in
        // turn would become current.
        if (!m_rebuilding) {
            m_tree->setCurrentItem(item);
        }
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Only focus moves inside this window count, so switching to another window keeps the last
        // value. Copy and Paste use it to choose between the tree and the job editor.
        if (now != nullptr && isAncestorOf(now)) {
            m_treeFocused = now == m_tree;
        }
    });
}

AdminWindow::~AdminWindow() = default;

void AdminWindow::buildPanes() {
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("adminTree"));
    m_tree->setHeaderHidden(true);
    // A long name widens the column and the tree scrolls sideways, rather than cutting names.
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Labels are edited only with the edit key or through editLabel(), never by clicking, and only
    // on items that rebuildTree() marked as editable.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_rightSplit = new QSplitter(Qt::Vertical);
    // buildJobPanes() fills the vertical splitter; its first widget is the detail pane that
    // treeKey() focuses on Tab.
    buildJobPanes();
    m_split = new QSplitter(Qt::Horizontal);
    m_split->addWidget(m_tree);
    m_split->addWidget(m_rightSplit);
    // The handle width comes from the settings, with a default of 3 pixels, and both splitters
    // share it.
    const int separator = static_cast<int>(m_env.settings().readLong("LastUsed", "SepWindSize", 3));
    m_split->setHandleWidth(separator);
    m_rightSplit->setHandleWidth(separator);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_split);

    connect(m_split, &QSplitter::splitterMoved, this, [this] { storeProportions(true); });
    connect(m_rightSplit, &QSplitter::splitterMoved, this, [this] { storeProportions(false); });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &AdminWindow::selectionChanged);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &AdminWindow::showContextMenu);
    connect(m_tree, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item) { labelEdited(item); });
    // Deferred to the event loop, so the proportions are applied to the size the window has by
    // then rather than to its size during construction.
    QTimer::singleShot(0, this, &AdminWindow::applyProportions);
}

void AdminWindow::applyProportions() {
    const SettingsStore& settings = m_env.settings();
    // Stored values outside 0..1000 are clamped, so no pane gets a negative share or more than the
    // whole.
    const long tree =
        std::clamp(settings.readLong("LastUsed", "TreeViewWidthPromille", 200), 0L, 1000L);
    const long detail =
        std::clamp(settings.readLong("LastUsed", "DetailWindowHeightPromille", 850), 0L, 1000L);
    // Example: a width of 1000 with the default 200 per mille gives the tree 200 pixels and the
    // right side 1000 - 200 - 3 = 797 with the default handle width.
    const int treeWidth = static_cast<int>(width() * tree / 1000);
    const int detailHeight = static_cast<int>(height() * detail / 1000);
    m_split->setSizes({treeWidth, std::max(0, width() - treeWidth - m_split->handleWidth())});
    m_rightSplit->setSizes(
        {detailHeight, std::max(0, height() - detailHeight - m_rightSplit->handleWidth())});
}

void AdminWindow::storeProportions(bool tree) {
    const int extent = tree ? width() : height();
    // Skipped for a window without width or height, since that extent is the divisor below.
    if (extent <= 0) {
        return;
    }
    long pixels = 0;
    if (tree) {
        // The tree keeps at least kMinimumPane pixels, however far it was dragged.
        pixels = std::max(m_split->sizes().value(0), kMinimumPane);
    } else {
        // The detail pane is kept between kMinimumPane and the height less kMinimumInfoRoom: a
        // height of 600 allows 100 to 550.
        pixels = std::clamp(m_rightSplit->sizes().value(0), kMinimumPane,
                            std::max(kMinimumPane, extent - kMinimumInfoRoom));
    }
    m_env.settings().writeLong("LastUsed",
                               tree ? "TreeViewWidthPromille" : "DetailWindowHeightPromille",
                               pixels * 1000 / extent);
    applyProportions();
}

void AdminWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyProportions();
}

bool AdminWindow::loadFile(const std::filesystem::path& path) {
    closeEditor(); // loading leaves the open job
    // A failed load returns false with the tree unchanged; the editor is closed either way.
    if (!m_model.load(path)) {
        return false;
    }
    rebuildTree();
    refreshServed();
    emit pathChanged(QString::fromStdString(path.string()));
    return true;
}

void AdminWindow::rebuildTree() {
    // Taken before clear(), which destroys the items the selection is read from.
    const Selected keep = selected();
    // Silences selectionChanged(), labelEdited() and the expand handler while items are created
    // and removed.
    m_rebuilding = true;
    m_tree->clear();
    auto* root = makeItem(toQString(m_model.rootCaption()), TreeItemType::Root, -1, -1);
    m_tree->addTopLevelItem(root);
    if (m_model.serverFarmShown()) {
        auto* farm =
            makeItem(toQString(m_model.serverFarmCaption()), TreeItemType::ServerFarm, -1, -1);
        root->addChild(farm);
        for (std::size_t i = 0; i < m_model.servers().size(); ++i) {
            auto* server = makeItem(toQString(m_model.servers()[i]), TreeItemType::Server, -1,
                                    static_cast<int>(i));
            // Server names are always editable; job labels only where treeItemLabelEditable()
            // allows it for the folder's type.
            server->setFlags(server->flags() | Qt::ItemIsEditable);
            farm->addChild(server);
        }
    }
    auto* folders =
        makeItem(toQString(m_model.folderFarmCaption()), TreeItemType::FolderFarm, -1, -1);
    root->addChild(folders);
    for (std::size_t f = 0; f < m_model.folders().size(); ++f) {
        auto* folder = makeItem(toQString(m_model.folderCaption(f)), TreeItemType::Folder,
                                static_cast<int>(f), -1);
        // Replaces the generic folder icon from makeItem() with one for the folder's type.
        folder->setIcon(0, icons::treeItem(TreeItemType::Folder, m_model.folderType(f)));
        folders->addChild(folder);
        const auto& jobs = m_model.folders()[f].jobs;
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            const TreeItemType type = m_model.jobItemType(f, j);
            auto* job =
                makeItem(toQString(jobs[j].name), type, static_cast<int>(f), static_cast<int>(j));
            if (treeItemLabelEditable(type, m_model.folderType(f))) {
                job->setFlags(job->flags() | Qt::ItemIsEditable);
            }
            folder->addChild(job);
        }
    }
    m_tree->expandAll();
    showServed();
    m_rebuilding = false;
    // The open job stays selected, and so keeps its editor, wherever a rescan has put it.
    if (isJob(static_cast<TreeItemType>(keep.type))) {
        for (std::size_t f = 0; f < m_model.folders().size(); ++f) {
            for (std::size_t j = 0; j < m_model.folders()[f].jobs.size(); ++j) {
                // Searched by position rather than by the kept numbers, because a rescan may have
                // moved the job to another index. select() also matches a DemoJob when asked for a
                // Job.
                if (m_model.jobIsOpen(f, j) && select(static_cast<int>(TreeItemType::Job),
                                                      static_cast<int>(f), static_cast<int>(j))) {
                    return;
                }
            }
        }
    }
    reselect(keep);
}

bool AdminWindow::select(int type, int folder, int index) {
    // Walks every item in tree order and makes the first one whose kind, folder and index match
    // current. Returns false when none matches, leaving the current item as it was.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QTreeWidgetItem* item = *it;
        if (sameKind(item->data(0, kTypeRole).toInt(), type) &&
            item->data(0, kFolderRole).toInt() == folder &&
            item->data(0, kIndexRole).toInt() == index) {
            m_tree->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

void AdminWindow::reselect(const Selected& keep) {
    // A removed item's place now holds its next sibling.
    if (select(keep.type, keep.folder, keep.index)) {
        return;
    }
    switch (static_cast<TreeItemType>(keep.type)) {
    case TreeItemType::Server:
        // Example: removing the last of three servers (index 2) makes the first try fail, so
        // server 1 is selected. With no servers left, the server farm is selected.
        if (!select(keep.type, -1, keep.index - 1)) {
            select(static_cast<int>(TreeItemType::ServerFarm), -1, -1);
        }
        return;
    case TreeItemType::Folder:
        if (!select(keep.type, keep.folder - 1, -1)) {
            select(static_cast<int>(TreeItemType::FolderFarm), -1, -1);
        }
        return;
    case TreeItemType::Job:
    case TreeItemType::DemoJob:
        // A job falls back to the previous job in its folder, then to the folder, then to the
        // folder farm.
        if (!select(keep.type, keep.folder, keep.index - 1) &&
            !select(static_cast<int>(TreeItemType::Folder), keep.folder, -1)) {
            select(static_cast<int>(TreeItemType::FolderFarm), -1, -1);
        }
        return;
    default:
        // Root, the farms and an empty selection go to the root item.
        select(static_cast<int>(TreeItemType::Root), -1, -1);
        return;
    }
}

AdminWindow::Selected AdminWindow::selected() const {
    // m_tree is null only before buildPanes(); then, as with no current item, a default Selected
    // is returned.
    const QTreeWidgetItem* item = m_tree ? m_tree->currentItem() : nullptr;
    if (item == nullptr) {
        return {};
    }
    return {item->data(0, kTypeRole).toInt(), item->data(0, kFolderRole).toInt(),
            item->data(0, kIndexRole).toInt()};
}

void AdminWindow::selectionChanged() {
    if (m_rebuilding) {
        return;
    }
    const Selected item = selected();
    const auto type = static_cast<TreeItemType>(item.type);
    const bool isJob = type == TreeItemType::Job || type == TreeItemType::DemoJob;
    // For items other than jobs, the folder and index may be -1; the converted values are used
    // only when isJob holds, checked first.
    const auto folder = static_cast<std::size_t>(item.folder);
    const auto index = static_cast<std::size_t>(item.index);
    // A rebuilt tree selects the open job again: its editor, with its undo history, stays.
    if (isJob && m_editor != nullptr && m_model.jobIsOpen(folder, index)) {
        return;
    }
    closeEditor(); // the editor must go before the job it shows
    if (isJob) {
        // openJob() may return null; the editor then stays closed while the job item is selected.
        if (TASKPOOL* job = m_model.openJob(folder, index)) {
            openEditor(*job);
        }
        return;
    }
    // Any selection other than a job also leaves the job in the model, after its editor has gone.
    m_model.leaveJob();
}

void AdminWindow::showContextMenu(const QPoint& position) {
    QTreeWidgetItem* item = m_tree->itemAt(position);
    if (item == nullptr) {
        return;
    }
    // A right-click first makes the item current, so its job opens and the command later acts on
    // it through selected().
    m_tree->setCurrentItem(item);
    const Selected current = selected();
    const auto type = static_cast<TreeItemType>(current.type);
    QMenu menu(this);
    for (const std::optional<CommandId> entry : menuOf(type)) {
        if (!entry) {
            menu.addSeparator();
            continue;
        }
        const CommandId id = *entry;
        QAction* action = menu.addAction(m_env.text(menuEntryString(id)));
        // Items without a folder (servers, the farms, root) keep every entry enabled; folder and
        // job entries depend on the folder's type.
        if (current.folder >= 0) {
            action->setEnabled(menuCommandEnabled(
                type, m_model.folderType(static_cast<std::size_t>(current.folder)), id));
        }
        // The state of RunServedJob comes from servedJobRunnable() and overrides the folder-type
        // rule.
        if (id == RunServedJob) {
            action->setEnabled(servedJobRunnable(current.folder, current.index));
        }
        // The chosen entry takes the same command() path as the frame's commands, including the
        // block while a run is open.
        connect(action, &QAction::triggered, this, [this, id] { command(id); });
    }
    menu.exec(m_tree->viewport()->mapToGlobal(position));
}

void AdminWindow::labelEdited(QTreeWidgetItem* item) {
    // itemChanged also fires when rebuildTree() changes items that are already in the tree, such
    // as a folder's icon; that is no edit.
    if (m_rebuilding) {
        return;
    }
    const auto type = static_cast<TreeItemType>(item->data(0, kTypeRole).toInt());
    const std::string name = fromQString(item->text(0));
    if (!fitsCp1252(item->text(0))) {
        // Stored as it stands, the name would lose those characters: refused, not changed.
        m_env.ui().errorBox(BoxKind::Error, "NameNotStorable", {name});
        // The rebuild restores the old label from the model; it is deferred for the same reason as
        // the rebuild below.
        QTimer::singleShot(0, this, &AdminWindow::rebuildTree);
        return;
    }
    const auto folder = static_cast<std::size_t>(item->data(0, kFolderRole).toInt());
    const auto index = static_cast<std::size_t>(item->data(0, kIndexRole).toInt());
    // Only server and job items are marked editable in rebuildTree(), so no other type is renamed.
    if (type == TreeItemType::Server) {
        m_model.renameServer(index, name);
    } else if (isJob(type)) { // a sample job in an ordinary folder too
        m_model.renameJob(folder, index, name);
    }
    // The tree is rebuilt later: this item is still inside its own signal.
    QTimer::singleShot(0, this, &AdminWindow::rebuildTree);
}

bool AdminWindow::command(CommandId id) {
    if (m_runOpen) {
        return false; // the run reads the job and its folder
    }
    switch (id) {
    case Close:
        // Closing the frame lets it run its own close handling; without a parent, the window
        // closes itself and closeEvent() asks about changes.
        if (QWidget* frame = parentWidget()) {
            frame->close();
        } else {
            close();
        }
        return true;
    case Save:
        save();
        return true;
    case SaveAs:
        saveAs();
        return true;
    case Refresh:
        // The open job is saved before the model rescans its folders and the tree is rebuilt from
        // the result.
        m_model.saveOpenJob();
        m_model.rescan();
        rebuildTree();
        refreshServed();
        return true;
    case Level: {
        LevelDialog dialog(m_env, this);
        dialog.exec();
        return true;
    }
    case AddServer:
        addServer();
        return true;
    case RenameServer:
    case RenameJob:
    case Rename:
        editLabel();
        return true;
    default:
        break;
    }
    // editorCommand() is asked first; when it takes the command, the tree item is not consulted.
    if (editorCommand(id)) {
        return true;
    }
    const Selected item = selected();
    const bool known = itemCommand(id, item);
    // Deleting the open job or removing its folder frees the job: its editor goes at once,
    // before anything can paint it; the rebuilt tree opens what stays.
    if (m_editor != nullptr && m_model.openJobDocument() != &m_editor->job()) {
        closeEditor();
    }
    // Unknown commands return false, so the caller can pass them on. Known ones always rebuild the
    // tree, even when a chooser returned no folder.
    if (known) {
        rebuildTree();
    }
    return known;
}

void AdminWindow::addServer() {
    // Called from command(), which does not rebuild after it, so the label edit can start at once;
    // new jobs wait for a timer instead.
    const std::size_t server = m_model.addServer();
    rebuildTree();
    select(static_cast<int>(TreeItemType::Server), -1, static_cast<int>(server));
    editLabel();
}

void AdminWindow::editLabel() {
    QTreeWidgetItem* current = m_tree->currentItem();
    if (current != nullptr && (current->flags() & Qt::ItemIsEditable)) {
        m_tree->editItem(current);
    }
}

bool AdminWindow::itemCommand(CommandId id, const Selected& item) {
    const auto type = static_cast<TreeItemType>(item.type);
    const auto folder = static_cast<std::size_t>(item.folder);
    // The frame's commands reach whatever is selected; the menus' only their own items.
    if ((id == RemoveServer && type != TreeItemType::Server) ||
        ((id == RemoveFolder || id == ChooseFolderDirectory) && type != TreeItemType::Folder) ||
        ((id == NewJob || id == PasteJob || id == Paste) && item.folder < 0)) {
        return false;
    }
    // The generic Delete becomes the remove command of the selected server or folder; for a job,
    // it reaches jobCommand() unchanged.
    if (id == Delete && type == TreeItemType::Server) {
        id = RemoveServer;
    } else if (id == Delete && type == TreeItemType::Folder) {
        id = RemoveFolder;
    } else if (id == Paste && !m_treeFocused) {
        // With focus outside the tree, Paste goes to jobCommand(), which has no Paste case and
        // returns false, so the command counts as not handled here.
        return jobCommand(id, item);
    }
    switch (id) {
    case RemoveServer:
        m_model.deleteServer(static_cast<std::size_t>(item.index));
        return true;
    case AddFolder: {
        const QString chosen = filechooser::folder(this, m_env.text(kChooseFolderTitle),
                                                   toQString(m_model.lastChosenDirectory()));
        // An empty result means no folder was chosen and nothing changes; true is still returned,
        // so the tree is rebuilt.
        if (!chosen.isEmpty()) {
            m_model.addFolder(pathFromQString(chosen));
        }
        return true;
    }
    case ChooseFolderDirectory: {
        const QString chosen = filechooser::folder(this, m_env.text(kChooseFolderTitle),
                                                   pathToQString(m_model.folderDirectory(folder)));
        if (!chosen.isEmpty()) {
            m_model.chooseFolderDirectory(folder, pathFromQString(chosen));
        }
        return true;
    }
    case RemoveFolder:
        m_model.removeFolder(folder);
        return true;
    case NewJob:
        // newJob() gives the new job's index, or nothing, which requestLabelEdit() ignores.
        requestLabelEdit(item.folder, m_model.newJob(folder));
        return true;
    case PasteJob:
    case Paste:
        pasteJob(item.folder);
        return true;
    default:
        return jobCommand(id, item);
    }
}

bool AdminWindow::jobCommand(CommandId id, const Selected& item) {
    const auto type = static_cast<TreeItemType>(item.type);
    if (type != TreeItemType::Job && type != TreeItemType::DemoJob) {
        return false;
    }
    const auto folder = static_cast<std::size_t>(item.folder);
    const auto job = static_cast<std::size_t>(item.index);
    switch (id) {
    case DeleteJob:
    case Delete:
        m_model.deleteJob(folder, job);
        return true;
    case DuplicateJob:
        requestLabelEdit(item.folder, m_model.duplicateJob(folder, job));
        return true;
    case Copy:
        if (!m_treeFocused) {
            return false; // the job editor's copy
        }
        [[fallthrough]];
    case CopyJob:
        // The clipboard gets three forms: the job's text under kJobClipboardFormat for pasteJob(),
        // the same text as plain text, and the name the tree showed under kJobNameClipboardFormat.
        if (const auto text = m_model.copyJobText(folder, job)) {
            auto* content = new QMimeData;
            content->setData(QString::fromLatin1(kJobClipboardFormat),
                             QByteArray(text->data(), static_cast<qsizetype>(text->size())));
            content->setText(toQString(*text));
            const std::string& shown = m_model.folders().at(folder).jobs.at(job).name;
            content->setData(QString::fromLatin1(kJobNameClipboardFormat),
                             QByteArray(shown.data(), static_cast<qsizetype>(shown.size())));
            // The clipboard takes ownership of the QMimeData.
            QApplication::clipboard()->setMimeData(content);
        }
        return true;
    case RunJob:
    case Run:
        // runJob() saves the open job first and emits nothing when that save fails.
        runJob(item);
        return true;
    case RunServedJob:
        runServedJob(item.folder, item.index);
        return true;
    case ShowXml:
        showXml(folder, job);
        return true;
    default:
        return false;
    }
}

void AdminWindow::pasteJob(int folder) {
    // Only a job put there by this program is pasted; other text on the clipboard is no job.
    const QMimeData* content = QApplication::clipboard()->mimeData();
    const QString format = QString::fromLatin1(kJobClipboardFormat);
    if (content == nullptr || !content->hasFormat(format)) {
        return;
    }
    const QByteArray bytes = content->data(format);
    std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // A copied job keeps the name it was shown under; the model then numbers it as a copy when
    // the folder has that name already.
    const QByteArray shown = content->data(QString::fromLatin1(kJobNameClipboardFormat));
    // The copied text is parsed into a temporary TASKPOOL to set its Name to the shown name and is
    // written back. Without a shown name, or when parsing fails, the text is pasted as it was
    // copied.
    if (TASKPOOL named(m_env.kinds()); !shown.isEmpty() && pasteJobText(named, text).ok()) {
        named.SetProperty(
            TASKPOOL::kPropName,
            std::string_view(shown.constData(), static_cast<std::size_t>(shown.size())));
        text = jobText(named, false);
    }
    // folder is not negative here, because itemCommand() refuses pasting for a selection without a
    // folder.
    requestLabelEdit(folder, m_model.pasteJob(static_cast<std::size_t>(folder), text));
}

void AdminWindow::requestLabelEdit(int folder, std::optional<std::size_t> job) {
    if (!job) {
        return;
    }
    // After the command's own rebuild of the tree, which would end an edit begun now.
    QTimer::singleShot(0, this, [this, folder, index = static_cast<int>(*job)] {
        // The job may be gone by then; select() then fails and no edit starts.
        if (select(static_cast<int>(TreeItemType::Job), folder, index)) {
            editLabel();
        }
    });
}

void AdminWindow::retranslate() {
    closeEditor(); // the job is left before its folder may change
    // The model recomputes its captions for the new language, and the rebuild shows them.
    m_model.switchLanguage(m_env.languageCode(), m_env.adminServices().texts);
    rebuildTree();
}

void AdminWindow::refreshStatus() {
    if (m_editor != nullptr) {
        refreshEditorStatus();
        return;
    }
    // Without an open job there is nothing to count.
    emit statusText(kObjectsField, QString());
    emit statusText(kSelectedField, QString());
}

bool AdminWindow::treeKeyApplies(const QKeyEvent& key) const {
    // Combinations with Ctrl or Shift stay with the frame's shortcuts.
    if (key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        return false;
    }
    const auto type = static_cast<TreeItemType>(selected().type);
    switch (key.key()) {
    // Delete applies to jobs and servers, Tab only to jobs; folders and other items keep the
    // tree's default handling of these keys.
    case Qt::Key_Delete:
        return isJob(type) || type == TreeItemType::Server;
    case Qt::Key_Tab:
        return isJob(type);
    default:
        return false;
    }
}

bool AdminWindow::treeKey(const QKeyEvent& key) {
    if (!treeKeyApplies(key)) {
        return false;
    }
    if (key.key() == Qt::Key_Tab) {
        // The open job's editor lives in the detail pane.
        m_rightSplit->widget(0)->setFocus(Qt::TabFocusReason);
        return true;
    }
    const bool server = static_cast<TreeItemType>(selected().type) == TreeItemType::Server;
    // This goes through command(), so an open run blocks it like any other command.
    command(server ? RemoveServer : DeleteJob);
    // Focus is put back on the tree once the command and its rebuild are done.
    m_tree->setFocus();
    return true;
}

void AdminWindow::runJob(const Selected& item) {
    // A job whose save fails is not run, so the run never starts from a file that lacks the job's
    // edits.
    if (!m_model.saveOpenJob()) {
        return;
    }
    const std::filesystem::path path = m_model.jobPath(static_cast<std::size_t>(item.folder),
                                                       static_cast<std::size_t>(item.index));
    emit runRequested(path);
}

void AdminWindow::runStarted() {
    // Disables the whole window; command() refuses everything until runEnded().
    m_runOpen = true;
    setEnabled(false);
}

void AdminWindow::runEnded() {
    m_runOpen = false;
    setEnabled(true);
    m_tree->setFocus();
}

bool AdminWindow::save() {
    if (m_model.filePath().empty()) {
        // Without a file path yet, saving becomes a save-as.
        return saveAs();
    }
    return m_model.save(m_model.filePath());
}

bool AdminWindow::saveAs() {
    SettingsStore& settings = m_env.settings();
    // The dialog starts in the directory last saved to, kept in the settings as CP1252 text.
    const QString start = toQString(settings.readString("LastUsed", "Administration", ""));
    QString filter;
    const QString chosen = withFilterExtension(
        filechooser::saveFile(
            this, m_env.text(shellstring::kSaveAdminTitle), start,
            dialogFilter(m_env.text(shellstring::kSaveAdminFilter, "(*.eax)|*.eax|")), &filter),
        filter);
    if (chosen.isEmpty()) {
        return false;
    }
    const std::filesystem::path path = chosen.toStdString();
    settings.writeString("LastUsed", "Administration", cp1252FromPath(path.parent_path()));
    const bool saved = m_model.save(path);
    // Saved into another directory, the administration's relative folders stand for other
    // directories: the model has left the open job, whose editor must go before it paints.
    if (m_editor != nullptr && m_model.openJobDocument() != &m_editor->job()) {
        closeEditor();
        rebuildTree();
    }
    if (!saved) {
        return false;
    }
    // Only the root caption shows the path, so only it is reset rather than the whole tree.
    m_tree->topLevelItem(0)->setText(0, toQString(m_model.rootCaption())); // the new path
    emit pathChanged(chosen);
    return true;
}

bool AdminWindow::mayClose() {
    // A job that cannot be written (its folder vanished, the disk is full) keeps the window open
    // unless the user agrees to lose its changes; the failure itself has been shown.
    TASKPOOL* job = m_model.openJobDocument();
    const bool jobUnsaved = job != nullptr && !m_model.saveOpenJob();
    if (jobUnsaved && !m_env.ui().questionBox("DiscardJobChanges")) {
        return false;
    }
    if (jobUnsaved) {
        job->setModified(false); // agreed to lose them; the administration's save leaves them be
    }
    if (m_model.changed()) {
        const auto answer = askToSave(m_env, "SaveAdminChanges");
        if (answer == SaveAnswer::Cancel || (answer == SaveAnswer::Save && !save())) {
            if (jobUnsaved) {
                job->setModified(true); // still open, still unsaved
            }
            return false;
        }
    }
    // closeEvent() skips asking again once this is set, so a frame that called mayClose() first
    // closes without a second prompt.
    m_closeAgreed = true;
    return true;
}

void AdminWindow::closeEvent(QCloseEvent* event) {
    if (!m_closeAgreed && !mayClose()) {
        event->ignore();
        return;
    }
    // The editor goes before the model leaves the job it shows.
    closeEditor();
    if (TASKPOOL* job = m_model.openJobDocument()) {
        job->setModified(false); // saved, or agreed to lose
    }
    m_model.leaveJob();
    event->accept();
}

void AdminWindow::showXml(std::size_t folder, std::size_t job) {
    const std::filesystem::path path = m_model.xmlViewPath(folder, job);
    // The XML view file is opened with the desktop's default application for it; when none opens
    // it, an error box says so.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(pathToQString(path)))) {
        m_env.ui().errorBox(BoxKind::Error, "NoXmlViewApplication");
    }
}

} // namespace ravelin
