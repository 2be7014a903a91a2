#pragma once

// What lies under a point of the sheet, in the order a click looks: links first, then each
// object's plugs before the object itself, else the sheet. Every target is widened by a
// tolerance in pixels so that thin lines and small plugs can be hit.

#include "editor/sheet_scale.h"

namespace ravelin {

class LINK;
class OBJECT;
class PLUG;
class TASKPOOL;

enum class HitKind { Sheet, Link, InputPlug, OutputPlug, Object };

struct Hit {
    HitKind kind = HitKind::Sheet;
    LINK* link = nullptr;
    PLUG* plug = nullptr;
    OBJECT* object = nullptr; // the plug's object for plug hits
};

inline constexpr int kHitTolerance = 7;

// point: sheet pixels (widget position plus scroll offset).
Hit hitTest(const TASKPOOL& job, SheetPoint point, const SheetScale& scale, int linkBoxSize,
            int tolerance = kHitTolerance);

} // namespace ravelin
