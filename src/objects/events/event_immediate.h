#pragma once

#include "core/object_families.h"

namespace ravelin {

// Starts its flows once, as soon as a run begins. It has no settings of its own: its element
// holds only the common attributes and the plugs. A job service, which runs a job for good,
// holds it instead until someone asks for a start, and then fires it once per request.
class EVENT_IMMEDIATE final : public EVENT {
public:
    using EVENT::EVENT;

    // Fires at the first poll of a run (writing "ImmediateFired") and never again in that run;
    // once held, at the first poll after each request.
    int Poll(VARLIST& variables) override;
    // Due at once until it has fired; once held, due at once while a request waits.
    std::optional<Instant> nextFiring(Instant now) const override;

    // From now on fire only when requested.
    void holdUntilRequested() { m_held = true; }
    // Fires at the next poll (when held and active).
    void request() { m_requested = true; }

private:
    bool m_held = false;
    bool m_requested = false;
};

} // namespace ravelin
