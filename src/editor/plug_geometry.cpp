/*
 * Places a plug's square beside its object in sheet units, finds where a link meets that square,
 * and spans a link's hit box between its two attach points. Each function builds on the one
 * before, so moving the square also moves attach points and link hit areas.
 */
#include "editor/plug_geometry.h"

#include "core/link.h"
#include "core/object.h"
#include "core/plug.h"

#include <algorithm>

namespace ravelin {

SheetRect plugSquare(const PLUG& plug, int linkBoxSize) {
    const SheetRect& box = plug.owner().rect();
    const int half = linkBoxSize / 2;
    // Any direction that is not north, west or south, including an unknown value, is placed as
    // east.
    switch (plug.dir()) {
    case kSideNorth: {
        const int x = box.left + plug.pos();
        // Example: top 100 and size 20 put the square at y 77 to 97; with size 21, half is 10, so
        // the square's centre sits half a unit right of the plug's offset.
        return {x - half, box.top - kPlugGap - linkBoxSize, x - half + linkBoxSize,
                box.top - kPlugGap};
    }
    case kSideWest: {
        const int y = box.top + plug.pos();
        return {box.left - kPlugGap - linkBoxSize, y - half, box.left - kPlugGap,
                y - half + linkBoxSize};
    }
    case kSideSouth: {
        const int x = box.left + plug.pos();
        return {x - half, box.bottom + kPlugGap, x - half + linkBoxSize,
                box.bottom + kPlugGap + linkBoxSize};
    }
    default: {
        const int y = box.top + plug.pos();
        return {box.right + kPlugGap, y - half, box.right + kPlugGap + linkBoxSize,
                y - half + linkBoxSize};
    }
    }
}

SheetPoint plugAttachPoint(const PLUG& plug, int linkBoxSize) {
    const SheetRect square = plugSquare(plug, linkBoxSize);
    const int middleX = (square.left + square.right) / 2;
    const int middleY = (square.top + square.bottom) / 2;
    switch (plug.dir()) {
    case kSideNorth:
        return {middleX, square.top};
    case kSideWest:
        return {square.left, middleY};
    case kSideSouth:
        return {middleX, square.bottom};
    default:
        return {square.right, middleY};
    }
}

SheetRect linkRect(const LINK& link, int linkBoxSize) {
    const SheetPoint a = plugAttachPoint(link.from(), linkBoxSize);
    const SheetPoint b = plugAttachPoint(link.to(), linkBoxSize);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

} // namespace ravelin
