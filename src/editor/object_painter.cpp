/*
 * Paints one object onto the sheet in pixel coordinates. paintObject takes the square from
 * pictureRect and draws the picture, selection frame, plugs, inactive cross, break-point dot and
 * caption through small helpers, wrapped in save and restore of the painter. Pictures come from a
 * static pixmap cache keyed by picture name and side, shared by every call for the life of the
 * program and emptied whole once it holds more than 512 entries. Plugs are placed with plugSquare,
 * scaled to pixels, and drawn as triangles whose direction depends on the plug's side and on
 * whether it is an output.
 */
#include "editor/object_painter.h"

#include "core/object.h"
#include "dialogs/gui_kinds.h"
#include "editor/plug_geometry.h"
#include "widgets/icons.h"
#include "widgets/qt_text.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <algorithm>

namespace ravelin {

namespace {

// When the caption font has a pixel size below this, the name is not drawn.
constexpr int kMinCaptionPixels = 6;
const QColor kYellow(255, 255, 0);

QRect toQRect(const SheetRect& r) {
    // A QRect built from two points includes both corners, hence the minus one: left 10 and right
    // 50 give a width of 40, the same as the sheet rectangle.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Rendering an SVG costs far more than drawing a pixmap, and a sheet shows the same few pictures
// many times at one size: keep one pixmap per picture and side.
QPixmap picturePixmap(std::string_view picture, int side) {
    static QHash<QString, QPixmap> cache;
    const QString name =
        QString::fromLatin1(picture.data(), static_cast<qsizetype>(picture.size()));
    // Picture p at side 48 gives the key "p@48", so each zoom level caches its own pixmap.
    const QString key = name + QLatin1Char('@') + QString::number(side);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd()) {
        return *found;
    }
    // The whole cache is emptied rather than one entry evicted, and the lookup starts afresh.
    if (cache.size() > 512) {
        cache.clear(); // zooming through many sizes must not grow without bound
    }
    const QIcon icon = icons::picture(picture);
    QPixmap pixmap;
    // A null icon is cached as a null pixmap, so a missing picture is not looked up again and
    // paintBody falls back to the yellow box.
    if (!icon.isNull()) {
        pixmap = icon.pixmap(QSize(side, side));
    }
    cache.insert(key, pixmap);
    return pixmap;
}

void paintBody(QPainter& painter, const OBJECT& object, const QRect& picture) {
    const GuiKindInfo* gui = findGuiKind(object.kind().kind);
    // The picture is square, so its width serves as the side.
    const QPixmap pixmap =
        gui == nullptr ? QPixmap() : picturePixmap(gui->picture, picture.width());
    if (pixmap.isNull()) {
        painter.fillRect(picture, kYellow);
        return;
    }
    painter.drawPixmap(picture, pixmap);
}

QColor plugColour(int val) {
    // kPlugFalse gives red, kPlugTrue gives green, and any other value gives blue.
    switch (val) {
    case kPlugFalse:
        return QColor(255, 0, 0);
    case kPlugTrue:
        return QColor(0, 140, 0);
    default:
        return QColor(0, 0, 255);
    }
}

// Output plugs point away from their object, input plugs towards it: the flow reads at a glance.
QPolygonF plugTriangle(const PLUG& plug, const QRectF& r) {
    // On the north side an output plug has its base at the bottom and its apex at the top,
    // pointing away; an input plug is flipped. The default case covers east and any other side
    // value.
    const bool outward = plug.isOutput();
    switch (plug.dir()) {
    case kSideNorth:
        return outward ? QPolygonF{r.bottomLeft(), r.bottomRight(), {r.center().x(), r.top()}}
                       : QPolygonF{r.topLeft(), r.topRight(), {r.center().x(), r.bottom()}};
    case kSideWest:
        return outward ? QPolygonF{r.topRight(), r.bottomRight(), {r.left(), r.center().y()}}
                       : QPolygonF{r.topLeft(), r.bottomLeft(), {r.right(), r.center().y()}};
    case kSideSouth:
        return outward ? QPolygonF{r.topLeft(), r.topRight(), {r.center().x(), r.bottom()}}
                       : QPolygonF{r.bottomLeft(), r.bottomRight(), {r.center().x(), r.top()}};
    default:
        return outward ? QPolygonF{r.topLeft(), r.bottomLeft(), {r.right(), r.center().y()}}
                       : QPolygonF{r.topRight(), r.bottomRight(), {r.left(), r.center().y()}};
    }
}

void paintPlugs(QPainter& painter, const OBJECT& object, const SheetScale& scale, int linkBoxSize) {
    painter.setPen(Qt::NoPen);
    for (const auto& plug : object.plugs()) {
        const SheetRect square = scale.toPixels(plugSquare(*plug, linkBoxSize));
        // At least 3 pixels in each direction so that the triangle stays visible when zoomed far
        // out.
        const QRectF r(square.left, square.top, std::max(square.width(), 3),
                       std::max(square.height(), 3));
        painter.setBrush(plugColour(plug->val()));
        painter.drawPolygon(plugTriangle(*plug, r));
    }
}

void paintCaption(QPainter& painter, const OBJECT& object, const QRect& picture,
                  const ObjectPalette& palette) {
    // Text this small cannot be read, and on a sheet zoomed out that far it would cost more than
    // everything else drawn.
    const QString name = toQString(object.name()).trimmed();
    const int pixels = palette.caption.pixelSize(); // -1 for a font sized in points
    // A font sized in points reports -1 and is always drawn; only pixel sizes from 1 to 5 are
    // skipped.
    if (name.isEmpty() || (pixels > 0 && pixels < kMinCaptionPixels)) {
        return;
    }
    painter.setFont(palette.caption);
    const QFontMetrics metrics = painter.fontMetrics();
    // Adds 4 pixels, two on each side of the text.
    const int width = metrics.horizontalAdvance(name) + 4;
    // Centred under the picture, captionGap plus 3 pixels below its bottom edge. For example, a
    // centre x of 100 and a width of 44 give a left of 100 - 22 + 1 = 79.
    const QRect box(picture.center().x() - width / 2 + 1,
                    picture.bottom() + 1 + palette.captionGap + 2, width, metrics.height());
    // Both current and marked objects get the highlight background.
    painter.fillRect(box, object.selection() != kSelectNone ? palette.selectionBackground
                                                            : QColor(Qt::white));
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, name);
}

} // namespace

SheetRect pictureRect(const OBJECT& object, const SheetScale& scale) {
    const SheetRect pixels = scale.toPixels(object.rect());
    // For example, 41 by 60 pixels gives a side of 41, then 40, so the rectangle runs from left to
    // left + 40.
    int side = std::min(pixels.width(), pixels.height());
    if (side % 2 != 0) {
        --side;
    }
    // Keeps the side from going negative when the pixel rectangle has a negative width or height.
    side = std::max(side, 0);
    return {pixels.left, pixels.top, pixels.left + side, pixels.top + side};
}

void paintObject(QPainter& painter, const OBJECT& object, const SheetScale& scale, int linkBoxSize,
                 const ObjectPalette& palette) {
    const QRect picture = toQRect(pictureRect(object, scale));
    // Save and restore keep the pen, brush and font changes below from reaching the caller's
    // painter.
    painter.save();
    paintBody(painter, object, picture);
    // The current object gets a solid 2-pixel frame and a marked one a dashed 1-pixel frame, both
    // 2 pixels outside the picture.
    if (object.selection() == kSelectCurrent) {
        painter.setPen(QPen(palette.selection, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(picture.adjusted(-2, -2, 2, 2));
    } else if (object.selection() == kSelectMarked) {
        painter.setPen(QPen(palette.selection, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(picture.adjusted(-2, -2, 2, 2));
    }
    // Drawn after the frame, so plugs lie on top of it.
    paintPlugs(painter, object, scale, linkBoxSize);
    if (!object.active()) {
        painter.setPen(QPen(palette.inactive, palette.inactiveWidth));
        painter.drawLine(picture.topLeft(), picture.bottomRight());
        painter.drawLine(picture.topRight(), picture.bottomLeft());
    }
    if (object.breakPoint()) {
        const RgbColour marker = object.markerColour();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(marker.red, marker.green, marker.blue));
        const int d = palette.breakPointDiameter;
        // A circle of diameter d centred on the picture's top-left corner.
        painter.drawEllipse(QRect(picture.left() - d / 2, picture.top() - d / 2, d, d));
    }
    paintCaption(painter, object, picture, palette);
    painter.restore();
}

} // namespace ravelin
