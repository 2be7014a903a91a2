#include "editor/editor_hit_test.h"

#include "core/link.h"
#include "core/object.h"
#include "core/taskpool.h"
#include "editor/plug_geometry.h"

#include <cstdint>

namespace ravelin {

namespace {

bool inside(const SheetRect& pixels, SheetPoint p, int tolerance) {
    return p.x >= pixels.left - tolerance && p.x <= pixels.right + tolerance &&
           p.y >= pixels.top - tolerance && p.y <= pixels.bottom + tolerance;
}

// Within tolerance of the segment. A diagonal link's bounding box may cover objects it passes
// by; only the line itself takes the click, so those objects stay reachable.
bool nearSegment(SheetPoint a, SheetPoint b, SheetPoint p, int tolerance) {
    const std::int64_t dx = b.x - a.x;
    const std::int64_t dy = b.y - a.y;
    const std::int64_t px = p.x - a.x;
    const std::int64_t py = p.y - a.y;
    const std::int64_t length2 = dx * dx + dy * dy;
    if (length2 > 0) {
        const double t = static_cast<double>(px * dx + py * dy) / static_cast<double>(length2);
        const double clamped = t < 0 ? 0 : (t > 1 ? 1 : t);
        const double cx = clamped * static_cast<double>(dx);
        const double cy = clamped * static_cast<double>(dy);
        const double qx = static_cast<double>(px) - cx;
        const double qy = static_cast<double>(py) - cy;
        return qx * qx + qy * qy <= static_cast<double>(tolerance) * tolerance;
    }
    return px * px + py * py <= std::int64_t{tolerance} * tolerance;
}

SheetPoint toPixels(SheetPoint units, const SheetScale& scale) {
    return {scale.toPixelsX(units.x), scale.toPixelsY(units.y)};
}

} // namespace

Hit hitTest(const TASKPOOL& job, SheetPoint point, const SheetScale& scale, int linkBoxSize,
            int tolerance) {
    for (const auto& link : job.links()) {
        const SheetPoint a = toPixels(plugAttachPoint(link->from(), linkBoxSize), scale);
        const SheetPoint b = toPixels(plugAttachPoint(link->to(), linkBoxSize), scale);
        // The plug squares at either end belong to the plugs, or an input plug that has a link
        // could never be grabbed to move the link's end.
        if (nearSegment(a, b, point, tolerance) &&
            !inside(scale.toPixels(plugSquare(link->from(), linkBoxSize)), point, 0) &&
            !inside(scale.toPixels(plugSquare(link->to(), linkBoxSize)), point, 0)) {
            return {HitKind::Link, link.get(), nullptr, nullptr};
        }
    }
    for (const auto& object : job.objects()) {
        for (const auto& plug : object->plugs()) {
            if (inside(scale.toPixels(plugSquare(*plug, linkBoxSize)), point, tolerance)) {
                return {plug->isOutput() ? HitKind::OutputPlug : HitKind::InputPlug, nullptr,
                        plug.get(), object.get()};
            }
        }
        if (inside(scale.toPixels(object->rect()), point, tolerance)) {
            return {HitKind::Object, nullptr, nullptr, object.get()};
        }
    }
    return {};
}

} // namespace ravelin
