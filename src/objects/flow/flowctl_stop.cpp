#include "objects/flow/flowctl_stop.h"

#include "core/varlist.h"

namespace ravelin {

FLOWCTL_STOP::FLOWCTL_STOP(TASKPOOL& job, const KindInfo& kind) : FLOWCTL(job, kind) {
    // Blue, so that a break point on a stop object stands out against its red picture.
    setMarkerColour({20, 20, 255});
}

void FLOWCTL_STOP::Start(VARLIST& variables) {
    FLOWCTL::Start(variables);
    variables.clear();
    variables.setReturnCode(returncode::kNone);
}

void FLOWCTL_STOP::CreatePlugs() {
    addPlug(PlugType::Input, kSideWest, rect().height() / 2, kPlugPlain);
}

} // namespace ravelin
