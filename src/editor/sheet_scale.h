#pragma once

// Conversion between sheet units (tenths of a millimetre) and screen pixels at a zoom percentage
// and the screen's dots per inch. Pixels round up so that a non-empty extent never vanishes;
// units round down so that a pixel maps back into the extent it came from.

#include "core/sheet_geometry.h"

namespace ravelin {

inline constexpr int kSheetWidth = 20000;
inline constexpr int kSheetHeight = 10000;
inline constexpr int kMinZoom = 10;
inline constexpr int kMaxZoom = 1000;
inline constexpr int kDefaultZoom = 80;

// The zoom after one step in: times 12/10, at least one more, at most kMaxZoom.
int zoomedIn(int zoom);
// The zoom after one step out: times 10/12, at least kMinZoom.
int zoomedOut(int zoom);

class SheetScale {
public:
    SheetScale(int zoom, int dpiX, int dpiY) : m_zoom(zoom), m_dpiX(dpiX), m_dpiY(dpiY) {}

    int zoom() const { return m_zoom; }
    int toPixelsX(int units) const { return toPixels(units, m_dpiX); }
    int toPixelsY(int units) const { return toPixels(units, m_dpiY); }
    int toUnitsX(int pixels) const { return toUnits(pixels, m_dpiX); }
    int toUnitsY(int pixels) const { return toUnits(pixels, m_dpiY); }
    SheetPoint toUnits(SheetPoint pixels) const { return {toUnitsX(pixels.x), toUnitsY(pixels.y)}; }
    // Each edge converted on its own, so adjacent rectangles stay adjacent on screen.
    SheetRect toPixels(const SheetRect& units) const {
        return {toPixelsX(units.left), toPixelsY(units.top), toPixelsX(units.right),
                toPixelsY(units.bottom)};
    }

private:
    int toPixels(int units, int dpi) const;
    int toUnits(int pixels, int dpi) const;

    int m_zoom;
    int m_dpiX;
    int m_dpiY;
};

} // namespace ravelin
