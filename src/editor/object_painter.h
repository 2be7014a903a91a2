#pragma once

// How an object draws itself on the editor's sheet, in this order: its kind's picture (a yellow
// box for a kind without one), a frame when it is the current object, its plugs as triangles
// coloured by branch (false red, true green, plain blue), a cross when inactive, a dot at the
// top-left corner for a break point, and its name centred below. Coordinates are sheet pixels
// (the caller translates the painter by the scroll offset).

#include "editor/sheet_scale.h"

#include <QColor>
#include <QFont>

class QPainter;

namespace ravelin {

class OBJECT;

struct ObjectPalette {
    QColor selection{0, 84, 166};              // frame of the current object
    QColor selectionBackground{170, 204, 238}; // caption background of selected objects
    QColor inactive{200, 0, 0};
    int inactiveWidth = 2;
    int breakPointDiameter = 10;
    int captionGap = 2;
    QFont caption; // "Settings"/"FontSize" (tenths of a point) decides its size
};

// The picture rectangle: the object's rectangle in pixels reduced to a square of the smaller
// side at its top-left corner, one pixel smaller when the side is odd.
SheetRect pictureRect(const OBJECT& object, const SheetScale& scale);

void paintObject(QPainter& painter, const OBJECT& object, const SheetScale& scale, int linkBoxSize,
                 const ObjectPalette& palette);

} // namespace ravelin
