#include "shell/icons.h"

#include <QFile>

// The pictures are compiled into a static library; nothing else references their initialiser,
// so the linker would drop them unless they are registered by name.
static void registerIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace ravelin::icons {

namespace {

// Null when the resource is missing, so that callers can fall back to text.
QIcon fromResource(QString name) {
    static const bool registered = (registerIconResources(), true);
    (void)registered;
    const QString path = QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QString folderPicture(FolderType folder) {
    switch (folder) {
    case FolderType::Demo:
        return QStringLiteral("folder-demo");
    case FolderType::MyJobs:
        return QStringLiteral("folder-myjobs");
    case FolderType::Explicit:
        break;
    }
    return QStringLiteral("folder");
}

QString treePicture(TreeItemType type, FolderType folder) {
    switch (type) {
    case TreeItemType::Root:
        return QStringLiteral("root");
    case TreeItemType::ServerFarm:
        return QStringLiteral("server-farm");
    case TreeItemType::Server:
        return QStringLiteral("server");
    case TreeItemType::FolderFarm:
        return QStringLiteral("folder-farm");
    case TreeItemType::Folder:
        return folderPicture(folder);
    case TreeItemType::Job:
        return QStringLiteral("job");
    case TreeItemType::DemoJob:
        return QStringLiteral("job-demo");
    }
    return QStringLiteral("root");
}

struct CommandPicture {
    int id;
    const char* name;
};

constexpr CommandPicture kCommandPictures[] = {
    {104, "run"}, {43, "save"}, {49, "zoom-in"}, {50, "zoom-out"}};

} // namespace

QIcon treeItem(TreeItemType type, FolderType folder) {
    return fromResource(treePicture(type, folder));
}

QIcon command(int id) {
    for (const auto& entry : kCommandPictures) {
        if (entry.id == id) {
            return fromResource(QString::fromLatin1(entry.name));
        }
    }
    return {};
}

QIcon kindPicture(std::string_view picture) {
    if (picture.empty()) {
        return {};
    }
    return fromResource(
        QString::fromLatin1(picture.data(), static_cast<qsizetype>(picture.size())));
}

} // namespace ravelin::icons
