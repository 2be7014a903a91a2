#include "admin_window.h"

#include "cp1252.h"
#include "execute_window.h"
#include "icons.h"
#include "level_dialog.h"
#include "qt_text.h"
#include "shell_environment.h"
#include "shell_strings.h"
#include "taskpool.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace ravelin {

using namespace admincommand;

namespace {

constexpr int kTypeRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;
constexpr int kIndexRole = Qt::UserRole + 2;
constexpr int kCloseCommand = 40;
constexpr int kSaveAsCommand = 44;
constexpr int kRefreshCommand = 96;
constexpr int kLevelCommand = 140;

QTreeWidgetItem* makeItem(const QString& text, TreeItemType type, int folder, int index) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, kTypeRole, static_cast<int>(type));
    item->setData(0, kFolderRole, folder);
    item->setData(0, kIndexRole, index);
    item->setIcon(0, icons::treeItem(type));
    return item;
}

// The context menu entries of each item type (0 separates).
std::vector<int> menuOf(TreeItemType type) {
    switch (type) {
    case TreeItemType::ServerFarm:
        return {kAddServer};
    case TreeItemType::Server:
        return {kRenameServer, kRemoveServer};
    case TreeItemType::FolderFarm:
        return {kAddFolder};
    case TreeItemType::Folder:
        return {kNewJob, kPasteJob, 0, kChooseFolderDirectory, kRemoveFolder};
    case TreeItemType::Job:
    case TreeItemType::DemoJob:
        return {kRunJob, kShowXml, 0, kRenameJob, kDuplicateJob, kCopyJob, kDeleteJob};
    case TreeItemType::Root:
        break;
    }
    return {};
}

} // namespace

AdminWindow::AdminWindow(ShellEnvironment& env, QWidget* parent)
    : QWidget(parent), m_env(env), m_model(env.adminServices()) {
    setObjectName(QStringLiteral("AdminWindow"));
    buildPanes();
    rebuildTree();
}

AdminWindow::~AdminWindow() = default;

void AdminWindow::buildPanes() {
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("adminTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_details = new QTreeWidget;
    m_details->setObjectName(QStringLiteral("detailPane"));
    m_details->setColumnCount(2);
    m_details->setRootIsDecorated(false);
    m_details->setHeaderHidden(true);
    m_info = new QWidget;
    m_info->setAutoFillBackground(true);
    QPalette palette = m_info->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 224));
    m_info->setPalette(palette);

    m_rightSplit = new QSplitter(Qt::Vertical);
    m_rightSplit->addWidget(m_details);
    m_rightSplit->addWidget(m_info);
    m_split = new QSplitter(Qt::Horizontal);
    m_split->addWidget(m_tree);
    m_split->addWidget(m_rightSplit);
    const int separator = static_cast<int>(m_env.settings().readLong("LastUsed", "SepWindSize", 3));
    m_split->setHandleWidth(separator);
    m_rightSplit->setHandleWidth(separator);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_split);

    connect(m_split, &QSplitter::splitterMoved, this, &AdminWindow::storeProportions);
    connect(m_rightSplit, &QSplitter::splitterMoved, this, &AdminWindow::storeProportions);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &AdminWindow::selectionChanged);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &AdminWindow::showContextMenu);
    connect(m_tree, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item) { labelEdited(item); });
    QTimer::singleShot(0, this, &AdminWindow::applyProportions);
}

void AdminWindow::applyProportions() {
    const SettingsStore& settings = m_env.settings();
    const int tree = static_cast<int>(settings.readLong("LastUsed", "TreeViewWidthPromille", 200));
    const int detail =
        static_cast<int>(settings.readLong("LastUsed", "DetailWindowHeightPromille", 850));
    m_split->setSizes({tree, 1000 - tree});
    m_rightSplit->setSizes({detail, 1000 - detail});
}

void AdminWindow::storeProportions() {
    const QList<int> across = m_split->sizes();
    const QList<int> down = m_rightSplit->sizes();
    const int width = across.value(0) + across.value(1);
    const int height = down.value(0) + down.value(1);
    if (width > 0) {
        m_env.settings().writeLong("LastUsed", "TreeViewWidthPromille",
                                   across.value(0) * 1000L / width);
    }
    if (height > 0) {
        m_env.settings().writeLong("LastUsed", "DetailWindowHeightPromille",
                                   down.value(0) * 1000L / height);
    }
}

bool AdminWindow::loadFile(const std::filesystem::path& path) {
    if (!m_model.load(path)) {
        return false;
    }
    rebuildTree();
    emit pathChanged(QString::fromStdString(path.string()));
    return true;
}

void AdminWindow::rebuildTree() {
    const Selected keep = selected();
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
    m_rebuilding = false;
    select(keep.type, keep.folder, keep.index);
}

void AdminWindow::select(int type, int folder, int index) {
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QTreeWidgetItem* item = *it;
        if (item->data(0, kTypeRole).toInt() == type &&
            item->data(0, kFolderRole).toInt() == folder &&
            item->data(0, kIndexRole).toInt() == index) {
            m_tree->setCurrentItem(*it);
            return;
        }
    }
}

AdminWindow::Selected AdminWindow::selected() const {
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
    m_details->clear();
    if (type == TreeItemType::Job || type == TreeItemType::DemoJob) {
        if (m_model.openJob(static_cast<std::size_t>(item.folder),
                            static_cast<std::size_t>(item.index)) != nullptr) {
            showJobRows();
        }
        return;
    }
    m_model.leaveJob();
}

void AdminWindow::showJobRows() {
    const TASKPOOL* job = m_model.openJobDocument();
    if (job == nullptr) {
        return;
    }
    for (const auto& object : job->objects()) {
        for (const InfoRow& row : object->FillInfoList(m_env.catalogue())) {
            m_details->addTopLevelItem(
                new QTreeWidgetItem(QStringList{toQString(row.label), toQString(row.value)}));
        }
    }
    m_details->resizeColumnToContents(0);
}

void AdminWindow::showContextMenu(const QPoint& position) {
    QTreeWidgetItem* item = m_tree->itemAt(position);
    if (item == nullptr) {
        return;
    }
    m_tree->setCurrentItem(item);
    const Selected current = selected();
    const auto type = static_cast<TreeItemType>(current.type);
    QMenu menu(this);
    for (const int id : menuOf(type)) {
        if (id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(m_env.text(shellstring::kMenuEntryBase + id));
        if (current.folder >= 0) {
            action->setEnabled(menuCommandEnabled(
                type, m_model.folderType(static_cast<std::size_t>(current.folder)), id));
        }
        connect(action, &QAction::triggered, this, [this, id] { command(id); });
    }
    menu.exec(m_tree->viewport()->mapToGlobal(position));
}

void AdminWindow::labelEdited(QTreeWidgetItem* item) {
    if (m_rebuilding) {
        return;
    }
    const auto type = static_cast<TreeItemType>(item->data(0, kTypeRole).toInt());
    const std::string name = fromQString(item->text(0));
    const auto folder = static_cast<std::size_t>(item->data(0, kFolderRole).toInt());
    const auto index = static_cast<std::size_t>(item->data(0, kIndexRole).toInt());
    if (type == TreeItemType::Server) {
        m_model.renameServer(index, name);
    } else if (type == TreeItemType::Job) {
        m_model.renameJob(folder, index, name);
    }
    // The tree is rebuilt later: this item is still inside its own signal.
    QTimer::singleShot(0, this, &AdminWindow::rebuildTree);
}

bool AdminWindow::command(int id) {
    switch (id) {
    case kCloseCommand:
        if (QWidget* frame = parentWidget()) {
            frame->close();
        } else {
            close();
        }
        return true;
    case kSave:
        save();
        return true;
    case kSaveAsCommand:
        saveAs();
        return true;
    case kRefreshCommand:
        m_model.saveOpenJob();
        m_model.rescan();
        rebuildTree();
        return true;
    case kLevelCommand: {
        LevelDialog dialog(m_env, this);
        dialog.exec();
        return true;
    }
    case kAddServer:
        addServer();
        return true;
    case kRenameServer:
    case kRenameJob:
    case kRename:
        editLabel();
        return true;
    default:
        break;
    }
    const Selected item = selected();
    const bool known = itemCommand(id, item);
    if (known) {
        rebuildTree();
    }
    return known;
}

void AdminWindow::addServer() {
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

bool AdminWindow::itemCommand(int id, const Selected& item) {
    const auto folder = static_cast<std::size_t>(item.folder);
    switch (id) {
    case kRemoveServer:
        m_model.deleteServer(static_cast<std::size_t>(item.index));
        return true;
    case kAddFolder: {
        const QString chosen = QFileDialog::getExistingDirectory(
            this, QString(), toQString(m_model.lastChosenDirectory()));
        if (!chosen.isEmpty()) {
            m_model.addFolder(fromQString(chosen));
        }
        return true;
    }
    case kChooseFolderDirectory: {
        const QString chosen = QFileDialog::getExistingDirectory(
            this, QString(), toQString(m_model.lastChosenDirectory()));
        if (!chosen.isEmpty()) {
            m_model.chooseFolderDirectory(folder, fromQString(chosen));
        }
        return true;
    }
    case kRemoveFolder:
        m_model.removeFolder(folder);
        return true;
    case kNewJob:
        if (const auto job = m_model.newJob(folder)) {
            rebuildTree();
            select(static_cast<int>(TreeItemType::Job), item.folder, static_cast<int>(*job));
        }
        return true;
    case kPasteJob:
    case kPaste:
        m_model.pasteJob(folder, fromQString(QApplication::clipboard()->text()));
        return true;
    default:
        return jobCommand(id, item);
    }
}

bool AdminWindow::jobCommand(int id, const Selected& item) {
    const auto type = static_cast<TreeItemType>(item.type);
    if (type != TreeItemType::Job && type != TreeItemType::DemoJob) {
        return false;
    }
    const auto folder = static_cast<std::size_t>(item.folder);
    const auto job = static_cast<std::size_t>(item.index);
    switch (id) {
    case kDeleteJob:
    case kDelete:
        m_model.deleteJob(folder, job);
        return true;
    case kDuplicateJob:
        m_model.duplicateJob(folder, job);
        return true;
    case kCopyJob:
    case kCopy:
        if (const auto text = m_model.copyJobText(folder, job)) {
            QApplication::clipboard()->setText(toQString(*text));
        }
        return true;
    case kRunJob:
    case kRun:
        runJob(item);
        return true;
    case kShowXml:
        showXml(folder, job);
        return true;
    default:
        return false;
    }
}

void AdminWindow::runJob(const Selected& item) {
    if (!m_model.saveOpenJob()) {
        return;
    }
    const std::string path = m_model.jobPath(static_cast<std::size_t>(item.folder),
                                             static_cast<std::size_t>(item.index));
    auto* run = new ExecuteWindow(m_env, pathFromCp1252(path), window());
    setEnabled(false);
    connect(run, &QObject::destroyed, this, [this] {
        setEnabled(true);
        m_tree->setFocus();
    });
    run->show();
}

bool AdminWindow::save() {
    if (m_model.filePath().empty()) {
        return saveAs();
    }
    return m_model.save(m_model.filePath());
}

bool AdminWindow::saveAs() {
    SettingsStore& settings = m_env.settings();
    const QString start = toQString(settings.readString("LastUsed", "Administration", ""));
    const QString chosen = QFileDialog::getSaveFileName(
        this, m_env.text(shellstring::kSaveAdminTitle), start, QStringLiteral("*.eax"));
    if (chosen.isEmpty()) {
        return false;
    }
    const std::filesystem::path path = chosen.toStdString();
    settings.writeString("LastUsed", "Administration", cp1252FromPath(path.parent_path()));
    if (!m_model.save(path)) {
        return false;
    }
    emit pathChanged(chosen);
    return true;
}

bool AdminWindow::mayClose() {
    m_model.leaveJob();
    if (!m_model.changed()) {
        return true;
    }
    if (!m_env.ui().questionBox("SaveAdminChanges")) {
        return true;
    }
    return save();
}

void AdminWindow::closeEvent(QCloseEvent* event) {
    if (mayClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void AdminWindow::showXml(std::size_t folder, std::size_t job) {
    const std::filesystem::path path = pathFromCp1252(m_model.xmlViewPath(folder, job));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())))) {
        m_env.ui().errorBox(BoxKind::Error, "NoXmlViewApplication");
    }
}

} // namespace ravelin
