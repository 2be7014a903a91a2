/*
 * Turns picture names into icons. Tree items map their type, and folders their folder kind, to a
 * name, which is looked up as an SVG in the compiled-in resources under ":/icons/". The resources
 * are registered on the first lookup. The name kDiamond is served by a painting icon engine
 * instead of a file, and the application icon prefers the desktop theme's.
 */
#include "widgets/icons.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

// The pictures are compiled into a static library; nothing else references their initialiser,
// so the linker would drop them unless they are registered by name.
static void registerIconResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands at file
    // scope.
    Q_INIT_RESOURCE(icons);
}

namespace ravelin::icons {

namespace {

// Null when the resource is missing, so that callers can fall back to text.
QIcon fromResource(QString name) {
    // A function-local static initialises once, so the resources are registered exactly once, even
    // when several threads call this at the same time.
    static const bool registered = (registerIconResources(), true);
    (void)registered;
    // For example, "server" becomes ":/icons/server.svg".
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
    // Explicit folders, and any value not listed, use the plain folder picture.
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

const QColor kDiamondFill(255, 255, 0);
const QColor kDiamondOutline(90, 90, 90);

class DiamondEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& box, QIcon::Mode /*mode*/,
               QIcon::State /*state*/) override {
        // Half a pixel inside, so that the outline is not cut off at the right and bottom edges.
        const QRectF inner = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
        // The diamond's corners are the midpoints of the inner box's four sides.
        const QPointF c = inner.center();
        // Saving and restoring leaves the caller's pen, brush and render hints untouched.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(kDiamondOutline, 1));
        painter->setBrush(kDiamondFill);
        painter->drawPolygon(QPolygonF{{c.x(), inner.top()},
                                       {inner.right(), c.y()},
                                       {c.x(), inner.bottom()},
                                       {inner.left(), c.y()}});
        painter->restore();
    }
    // For 16x16 the pixmap starts transparent, and the inner box runs from 0.5 to 15.5, giving
    // corners at (8, 0.5), (15.5, 8), (8, 15.5) and (0.5, 8).
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap result(size);
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return result;
    }
    // The engine holds no state, so a fresh one serves as the copy.
    QIconEngine* clone() const override { return new DiamondEngine; }
};

} // namespace

QIcon treeItem(TreeItemType type, FolderType folder) {
    return fromResource(treePicture(type, folder));
}

QIcon picture(std::string_view name) {
    // The diamond is checked before the resource lookup, so no file named after it is consulted.
    if (name == kDiamond) {
        return QIcon(new DiamondEngine);
    }
    if (name.empty()) {
        return {};
    }
    // The explicit length matters because a string_view need not be null-terminated.
    return fromResource(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

QIcon application() {
    // fromTheme returns the resource drawing when the theme has no icon of that name.
    return QIcon::fromTheme(QString::fromLatin1(kApplicationName),
                            fromResource(QStringLiteral("Ravelin")));
}

} // namespace ravelin::icons
