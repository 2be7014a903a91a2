/*
 * Places the child windows of a multiple-document area by hand. openChildren picks the visible,
 * non-minimised children in creation order, and arrangeStrips divides the viewport among them
 * along one axis. arrangeIcons places the minimised children in rows, starting at the bottom-left
 * corner and stacking upwards.
 */
#include "shell/child_arrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

namespace ravelin {

namespace {

QList<QMdiSubWindow*> openChildren(const QMdiArea& area) {
    QList<QMdiSubWindow*> children;
    for (QMdiSubWindow* child : area.subWindowList(QMdiArea::CreationOrder)) {
        // Hidden and minimised children get no strip.
        if (child->isVisible() && !child->isMinimized()) {
            children << child;
        }
    }
    return children;
}

// Equal strips along one axis; the last strip takes the pixels the division leaves over.
void arrangeStrips(QMdiArea& area, bool across) {
    const QList<QMdiSubWindow*> children = openChildren(area);
    if (children.isEmpty()) {
        return;
    }
    const QSize space = area.viewport()->size();
    const auto count = static_cast<int>(children.size());
    // For example, three children across 1000 pixels give a step of 333: strips start at 0, 333
    // and 666, and the last is 334 wide.
    const int step = (across ? space.width() : space.height()) / count;
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* child = children[i];
        if (child->isMaximized()) {
            child->showNormal();
        }
        const int extent =
            i + 1 == count ? (across ? space.width() : space.height()) - i * step : step;
        child->setGeometry(across ? QRect(i * step, 0, extent, space.height())
                                  : QRect(0, i * step, space.width(), extent));
    }
}

} // namespace

void arrangeSideBySide(QMdiArea& area) {
    arrangeStrips(area, true);
}

void arrangeOneBelowOther(QMdiArea& area) {
    arrangeStrips(area, false);
}

void arrangeIcons(QMdiArea& area) {
    const QSize space = area.viewport()->size();
    int x = 0;
    // y is the bottom edge of the current row, starting at the viewport's bottom. Each new row
    // moves up by the height of the icon that starts it.
    int y = space.height();
    for (QMdiSubWindow* child : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!child->isMinimized()) {
            continue;
        }
        const QSize icon = child->size();
        // The first icon of a row is placed even when it is wider than the viewport, so no row is
        // ever empty.
        if (x > 0 && x + icon.width() > space.width()) {
            x = 0;
            y -= icon.height();
        }
        // Once the rows no longer fit, std::max pins the icons to the top edge instead of moving
        // them above it.
        child->move(x, std::max(0, y - icon.height()));
        x += icon.width();
    }
}

} // namespace ravelin
