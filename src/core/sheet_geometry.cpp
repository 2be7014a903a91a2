/*
 * Raster snapping and rectangle union for sheet coordinates. snapRectToRaster shifts a whole
 * rectangle by the offset that snapToRaster gives its centre.
 */
#include "core/sheet_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace ravelin {

int snapToRaster(int coordinate, int raster) {
    if (raster <= 0) {
        return coordinate;
    }
    // The magnitude is rounded and the sign is put back, so halves go away from zero: with raster
    // 100, 150 gives 200 and -150 gives -200. Widening to long long keeps llabs of INT_MIN from
    // overflowing.
    long long magnitude = std::llabs(static_cast<long long>(coordinate));
    long long snapped = (magnitude + raster / 2) / raster * raster;
    return static_cast<int>(coordinate < 0 ? -snapped : snapped);
}

SheetRect snapRectToRaster(const SheetRect& rect, int raster) {
    int width = rect.width();
    int height = rect.height();
    // Width/2 truncates: for left 0, right 150 the centre is 75, which snaps to 100 with raster
    // 100, so the rectangle moves by 25.
    int centreX = rect.left + width / 2;
    int centreY = rect.top + height / 2;
    int dx = snapToRaster(centreX, raster) - centreX;
    int dy = snapToRaster(centreY, raster) - centreY;
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

SheetRect unite(const SheetRect& a, const SheetRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace ravelin
