#pragma once

#include "core/object_families.h"

namespace ravelin {

// Starts its flows once, as soon as a run begins. It has no settings of its own: its element
// holds only the common attributes and the plugs.
class EVENT_IMMEDIATE final : public EVENT {
public:
    using EVENT::EVENT;

    // Fires at the first poll of a run (writing "ImmediateFired") and never again in that run.
    int Poll(VARLIST& variables) override;
    // Due at once until it has fired.
    std::optional<Instant> nextFiring(Instant now) const override {
        return fireCount() == 0 ? EVENT::nextFiring(now) : std::nullopt;
    }
};

} // namespace ravelin
