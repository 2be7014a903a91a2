/*
 * Decides when the immediate event fires, with Poll and nextFiring judging it the same way from
 * the held and requested flags.
 */
#include "objects/events/event_immediate.h"

namespace ravelin {

int EVENT_IMMEDIATE::Poll(VARLIST& /*variables*/) {
    const bool due = m_held ? m_requested : fireCount() == 0;
    if (!active() || !due) {
        return kPollNotFired;
    }
    // Cleared before firing, so several requests before one poll give a single firing.
    m_requested = false;
    countFiring();
    log(1, "ImmediateFired", nullptr);
    return kPollFired;
}

std::optional<Instant> EVENT_IMMEDIATE::nextFiring(Instant now) const {
    const bool due = m_held ? m_requested : fireCount() == 0;
    return due ? EVENT::nextFiring(now) : std::nullopt;
}

} // namespace ravelin
