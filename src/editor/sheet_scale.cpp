#include "editor/sheet_scale.h"

#include <algorithm>
#include <cstdint>

namespace ravelin {

int zoomedIn(int zoom) {
    return std::min(kMaxZoom, std::max(zoom * 12 / 10, zoom + 1));
}

int zoomedOut(int zoom) {
    return std::max(kMinZoom, zoom * 10 / 12);
}

// 64-bit intermediates: units x dpi x zoom passes 2^31 at large zoom on high-density screens.
int SheetScale::toPixels(int units, int dpi) const {
    const std::int64_t scaled = std::int64_t{units} * dpi * m_zoom;
    // Rounds up for positive values; negative coordinates (left of the sheet) round toward zero,
    // which keeps the mapping monotonic.
    return static_cast<int>((scaled + 25399) / 25400);
}

int SheetScale::toUnits(int pixels, int dpi) const {
    const std::int64_t divisor = std::int64_t{m_zoom} * dpi;
    if (divisor <= 0) {
        return 0;
    }
    return static_cast<int>(std::int64_t{pixels} * 25400 / divisor);
}

} // namespace ravelin
