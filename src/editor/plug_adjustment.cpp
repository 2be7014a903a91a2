#include "core/link.h"
#include "core/object.h"
#include "core/taskpool.h"
#include "editor/job_edits.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <unordered_map>

namespace ravelin {

namespace {

constexpr std::array<int, 4> kSides = {kSideEast, kSideNorth, kSideWest, kSideSouth};

// The summed offsets from the plug's object to the objects at the other ends of its links.
SheetPoint pullOf(const PLUG& plug) {
    SheetPoint sum;
    for (const auto& link : plug.owner().job().links()) {
        const OBJECT* other = &link->from() == &plug ? &link->toObject()
                              : &link->to() == &plug ? &link->fromObject()
                                                     : nullptr;
        if (other) {
            sum.x += other->rect().left - plug.owner().rect().left;
            sum.y += other->rect().top - plug.owner().rect().top;
        }
    }
    return sum;
}

// Whole degrees counter-clockwise from east; the sheet's y axis points down.
int angleOf(SheetPoint v) {
    if (v.x == 0) {
        return v.y < 0 ? 90 : 270;
    }
    if (v.y == 0) {
        return v.x > 0 ? 0 : 180;
    }
    const double length = std::hypot(double(v.x), double(v.y));
    const int a = static_cast<int>(std::asin(std::abs(v.y) / length) * 180.0 / std::numbers::pi);
    const bool up = v.y < 0;
    if (v.x > 0) {
        return up ? a : 360 - a;
    }
    return up ? 180 - a : 180 + a;
}

int angularDistance(int a, int b) {
    const int d = std::abs(a - b) % 360;
    return std::min(d, 360 - d);
}

// The free side nearest to angle; the plug's own side counts as free, ties go to the first side.
int nearestFreeSide(const PLUG& plug, int angle) {
    int best = plug.dir();
    int bestDistance = 361;
    for (int side : kSides) {
        if (side != plug.dir() && !plug.owner().sideFree(side)) {
            continue;
        }
        if (const int distance = angularDistance(side, angle); distance < bestDistance) {
            best = side;
            bestDistance = distance;
        }
    }
    return best;
}

// The side for a plug pulled by the given summed offsets; nullopt when it stays.
std::optional<int> sideForPull(const PLUG& plug, SheetPoint pull) {
    if (pull.x == 0 && pull.y == 0) {
        return std::nullopt;
    }
    const int angle = angleOf(pull);
    const int snapped = PLUG::snapSide(angle);
    if (snapped == plug.dir()) {
        return std::nullopt;
    }
    const int side = plug.owner().sideFree(snapped) ? snapped : nearestFreeSide(plug, angle);
    return side == plug.dir() ? std::nullopt : std::optional(side);
}

} // namespace

std::optional<int> adjustedPlugSide(const PLUG& plug) {
    return sideForPull(plug, pullOf(plug));
}

void JobEdits::adjustPlugs() {
    // One pass over the links instead of one per plug: large jobs adjust after every move.
    std::unordered_map<const PLUG*, SheetPoint> pulls;
    for (const auto& link : m_job->links()) {
        const SheetRect& from = link->fromObject().rect();
        const SheetRect& to = link->toObject().rect();
        SheetPoint& out = pulls[&link->from()];
        out.x += to.left - from.left;
        out.y += to.top - from.top;
        SheetPoint& in = pulls[&link->to()];
        in.x += from.left - to.left;
        in.y += from.top - to.top;
    }
    for (const auto& object : m_job->objects()) {
        for (const auto& plug : object->plugs()) {
            auto found = pulls.find(plug.get());
            if (found == pulls.end()) {
                continue;
            }
            if (std::optional<int> side = sideForPull(*plug, found->second)) {
                plug->setSide(*side);
            }
        }
    }
}

} // namespace ravelin
