#pragma once

// Positions and sizes on the job sheet, in tenths of a millimetre.

namespace ravelin {

struct SheetPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const SheetPoint&, const SheetPoint&) = default;
};

struct SheetRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    // True when other lies completely inside this rectangle (edges included).
    bool contains(const SheetRect& other) const {
        return other.left >= left && other.right <= right && other.top >= top &&
               other.bottom <= bottom;
    }
    friend bool operator==(const SheetRect&, const SheetRect&) = default;
};

// The nearest multiple of raster, halves going away from zero; raster 0 (or less) leaves the
// coordinate unchanged.
int snapToRaster(int coordinate, int raster);

// The rectangle moved so that its centre (left + width/2, top + height/2) lies on the raster;
// the size is kept.
SheetRect snapRectToRaster(const SheetRect& rect, int raster);

// The smallest rectangle holding both.
SheetRect unite(const SheetRect& a, const SheetRect& b);

} // namespace ravelin
