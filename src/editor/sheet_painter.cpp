/*
 * Paints a job's sheet through QPainter in a fixed order: white fill, grid, demo mark, objects,
 * then links, so links lie over objects. Sizes come from SheetLook, whose scale turns sheet units
 * into pixels; sheetLook derives its caption font and gap from that scale. Objects and links are
 * culled against the visible rectangle widened by their reach. Plain links are gathered and drawn
 * in one drawLines call at the end, while selected and inactive ones go through paintLink as they
 * are met.
 */
#include "editor/sheet_painter.h"

#include "core/link.h"
#include "core/object.h"
#include "core/taskpool.h"
#include "editor/plug_geometry.h"

#include <QPainter>
#include <QVector>
#include <algorithm>

namespace ravelin {

namespace {

const QColor kGridColour(192, 192, 192);
const QColor kDemoColour(200, 200, 200);
const QColor kLinkColour(40, 40, 40);
const QColor kInactiveLinkColour(120, 120, 120);
constexpr double kLinkWidth = 1.25;
constexpr int kMinGridSpacing = 6; // pixels; a denser grid is drawn with every n-th line

QRect toQRect(const SheetRect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
}

void paintGrid(QPainter& painter, const TASKPOOL& job, const SheetScale& scale,
               const QRect& visible) {
    int step = job.grid();
    if (step <= 0) {
        return;
    }
    // The step doubles until lines are kMinGridSpacing pixels apart or it reaches the sheet width:
    // if 10 units map to 2 pixels, 20 map to 4 and 40 to 8, so every fourth line is drawn.
    while (scale.toPixelsX(step) < kMinGridSpacing && step < kSheetWidth) {
        step *= 2;
    }
    painter.setPen(QPen(kGridColour, 0));
    const int right = std::min(visible.right(), scale.toPixelsX(kSheetWidth));
    const int bottom = std::min(visible.bottom(), scale.toPixelsY(kSheetHeight));
    // Truncating to a multiple of step starts at the grid line at or left of the view, so lines
    // stay fixed to the sheet origin while scrolling.
    const int firstX = std::max(0, scale.toUnitsX(visible.left()) / step * step);
    for (int x = firstX; x <= kSheetWidth; x += step) {
        const int px = scale.toPixelsX(x);
        if (px > right) {
            break;
        }
        painter.drawLine(px, std::max(visible.top(), 0), px, bottom);
    }
    const int firstY = std::max(0, scale.toUnitsY(visible.top()) / step * step);
    for (int y = firstY; y <= kSheetHeight; y += step) {
        const int py = scale.toPixelsY(y);
        if (py > bottom) {
            break;
        }
        painter.drawLine(std::max(visible.left(), 0), py, right, py);
    }
}

void paintDemoMark(QPainter& painter, const SheetScale& scale) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, scale.toPixelsY(1000)));
    painter.setFont(font);
    painter.setPen(kDemoColour);
    painter.drawText(QPoint(0, QFontMetrics(font).ascent()), QStringLiteral("Demo"));
}

// How far beyond an object's box its plugs and caption reach, in pixels.
QMargins objectReach(const SheetLook& look) {
    // Plugs reach the square plus its gap, with two pixels extra; the sides also allow a caption
    // 40 average characters wide, the top a break point and the bottom a caption line with its
    // gap.
    const int plugs = look.scale.toPixelsX(look.linkBoxSize + kPlugGap) + 2;
    const int caption = QFontMetrics(look.palette.caption).height() + look.palette.captionGap + 4;
    const int wideName = 40 * QFontMetrics(look.palette.caption).averageCharWidth();
    return QMargins(plugs + wideName, plugs + look.palette.breakPointDiameter, plugs + wideName,
                    plugs + caption);
}

} // namespace

QFont captionFont(int fontSize, const SheetScale& scale) {
    QFont font(QStringLiteral("Sans Serif"));
    // Tenths of a point at zoom 100; the point is 1/72 inch at the screen's vertical resolution.
    const int pixels = scale.toPixelsY(fontSize * 254 / 720);
    // Integer division truncates, so fontSize 100 gives 35 sheet units before scaling, and a
    // zero-pixel result is raised to one.
    font.setPixelSize(std::max(1, pixels));
    return font;
}

SheetLook sheetLook(const SheetScale& scale, int linkBoxSize, int fontSize) {
    SheetLook look;
    look.scale = scale;
    look.linkBoxSize = linkBoxSize;
    look.palette.caption = captionFont(fontSize, scale);
    // Captions start below a plug on the bottom side, so that a false branch stays visible.
    look.palette.captionGap = scale.toPixelsY(linkBoxSize + kPlugGap);
    return look;
}

void paintLink(QPainter& painter, const LINK& link, const SheetLook& look) {
    const SheetPoint a = plugAttachPoint(link.from(), look.linkBoxSize);
    const SheetPoint b = plugAttachPoint(link.to(), look.linkBoxSize);
    const QPointF from(look.scale.toPixelsX(a.x), look.scale.toPixelsY(a.y));
    const QPointF to(look.scale.toPixelsX(b.x), look.scale.toPixelsY(b.y));
    // Selection wins over the active state: a selected inactive link takes the selection colour
    // and the 3-pixel pen but stays dashed.
    const QColor colour = link.selected() ? look.palette.selection
                          : link.active() ? kLinkColour
                                          : kInactiveLinkColour;
    QPen pen(colour, link.selected() ? 3 : kLinkWidth);
    if (!link.active()) {
        pen.setStyle(Qt::DashLine);
    }
    painter.setPen(pen);
    painter.drawLine(from, to);
    // The input plug's triangle points along the link already; a second arrow head would
    // only double it.
    if (link.selected()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        const double h = 3.5;
        // Each end of a selected link gets a filled 7-pixel square centred on it, drawn without an
        // outline.
        painter.drawRect(QRectF(from.x() - h, from.y() - h, 2 * h, 2 * h));
        painter.drawRect(QRectF(to.x() - h, to.y() - h, 2 * h, 2 * h));
    }
}

void paintSheet(QPainter& painter, const TASKPOOL& job, const SheetLook& look, const QRect& visible,
                const LINK* hidden) {
    const SheetScale& scale = look.scale;
    painter.fillRect(visible, Qt::white);
    // Only the grid is drawn without antialiasing; everything after it is antialiased.
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintGrid(painter, job, scale, visible);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (job.demo()) {
        paintDemoMark(painter, scale);
    }
    const QRect reach = visible.marginsAdded(objectReach(look));
    for (const auto& object : job.objects()) {
        if (reach.intersects(toQRect(scale.toPixels(object->rect())))) {
            paintObject(painter, *object, scale, look.linkBoxSize, look.palette);
        }
    }
    // Links use a fixed 8-pixel margin, wider than the 3.5-pixel end squares of a selected link.
    const QRect linkReach = visible.adjusted(-8, -8, 8, 8);
    // The many plain links go out in one call; selected and inactive ones are drawn on their own.
    QVector<QLineF> plain;
    for (const auto& link : job.links()) {
        const SheetRect area = scale.toPixels(linkRect(*link, look.linkBoxSize));
        // The link being moved is skipped, as is any link whose pixel box, widened one pixel right
        // and down, misses linkReach.
        if (link.get() == hidden || !linkReach.intersects(toQRect(area).adjusted(0, 0, 1, 1))) {
            continue;
        }
        if (link->selected() || !link->active()) {
            paintLink(painter, *link, look);
            continue;
        }
        const SheetPoint a = plugAttachPoint(link->from(), look.linkBoxSize);
        const SheetPoint b = plugAttachPoint(link->to(), look.linkBoxSize);
        plain.append(QLineF(scale.toPixelsX(a.x), scale.toPixelsY(a.y), scale.toPixelsX(b.x),
                            scale.toPixelsY(b.y)));
    }
    // One pen serves all plain links; it is set after the loop because paintLink changed the pen
    // along the way.
    painter.setPen(QPen(kLinkColour, kLinkWidth));
    painter.drawLines(plain);
}

} // namespace ravelin
