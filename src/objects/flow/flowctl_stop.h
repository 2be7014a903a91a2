#pragma once

#include "core/object_families.h"

namespace ravelin {

// Ends the flow of every token that reaches it. No settings of its own; one input, no output.
class FLOWCTL_STOP final : public FLOWCTL {
public:
    FLOWCTL_STOP(TASKPOOL& job, const KindInfo& kind);

    // Empties the token's store and resets its return code, so that nothing of the ended flow
    // is passed on.
    void Start(VARLIST& variables) override;
    // Finished, and the token's flow ends here.
    int Status() override { return kStatusFinishedStop; }
    void CreatePlugs() override;
};

} // namespace ravelin
