#pragma once

// Draws a job's sheet: white paper, the grid, the demo watermark, every object and every link.
// Only what lies in the visible area is drawn, so a large job costs what the window shows.
// Coordinates are sheet pixels: the caller translates the painter by the scroll offset.

#include "editor/object_painter.h"
#include "editor/sheet_scale.h"

#include <QRect>

class QPainter;

namespace ravelin {

class LINK;
class TASKPOOL;

struct SheetLook {
    SheetScale scale{80, 96, 96};
    int linkBoxSize = 20;
    ObjectPalette palette;
};

// The caption font for "Settings"/"FontSize" (tenths of a point at zoom 100), scaled by the zoom.
QFont captionFont(int fontSize, const SheetScale& scale);
// The look at a scale: caption font and gap follow the zoom.
SheetLook sheetLook(const SheetScale& scale, int linkBoxSize, int fontSize);

// visible: the area to draw, in sheet pixels. hidden: a link not to draw (the one whose end the
// user is moving; the editor draws it following the mouse).
void paintSheet(QPainter& painter, const TASKPOOL& job, const SheetLook& look, const QRect& visible,
                const LINK* hidden = nullptr);
void paintLink(QPainter& painter, const LINK& link, const SheetLook& look);

} // namespace ravelin
