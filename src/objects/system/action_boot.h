#pragma once

// Restarts the machine at once, through the login manager. No settings of its own.

#include "core/object_families.h"

namespace ravelin {

class ACTION_BOOT final : public ACTION {
public:
    using ACTION::ACTION;

    // Asks for the restart on the engine's thread. Return code Ok when the request was taken
    // (the machine is then going down); Error with a level-3 line carrying the system's text
    // when it was refused or the bus is not there.
    void Start(VARLIST& variables) override;
};

} // namespace ravelin
