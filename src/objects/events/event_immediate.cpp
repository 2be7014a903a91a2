#include "objects/events/event_immediate.h"

namespace ravelin {

int EVENT_IMMEDIATE::Poll(VARLIST& /*variables*/) {
    if (!active() || fireCount() > 0) {
        return kPollNotFired;
    }
    countFiring();
    log(1, "ImmediateFired", nullptr);
    return kPollFired;
}

} // namespace ravelin
