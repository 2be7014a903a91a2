#pragma once

// Where a plug's square sits on the sheet and where a link attaches to it. The square's side is
// the link box size; it sits 3 units outside the object's edge on the plug's side, centred on the
// plug's offset along that edge. Links attach at the middle of the square's outer edge.

#include "core/sheet_geometry.h"

namespace ravelin {

class PLUG;
class LINK;

inline constexpr int kDefaultLinkBoxSize = 20;
inline constexpr int kPlugGap = 3;

SheetRect plugSquare(const PLUG& plug, int linkBoxSize);
SheetPoint plugAttachPoint(const PLUG& plug, int linkBoxSize);

// The rectangle spanned by a link's two attach points (what a click hits).
SheetRect linkRect(const LINK& link, int linkBoxSize);

} // namespace ravelin
