#pragma once

// The three families every concrete kind derives from. They fix the plugs a new object gets, the
// class text of its information list and how the engine reports and breaks at it.

#include "core/clock.h"
#include "core/object.h"

#include <optional>

namespace ravelin {

// Does work when a token reaches it: one input on the left, one output on the right.
class ACTION : public OBJECT {
public:
    using OBJECT::OBJECT;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;
    void CreatePlugs() override;
};

// Starts flows: one output on the right; never breaks, begin and end are reported at level 4.
class EVENT : public OBJECT {
public:
    using OBJECT::OBJECT;
    bool CanBreak() const override { return false; }
    // Also resets the fire counter.
    int PrepareRun() override;
    int ExecLevels() const override { return 0; }
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;
    void CreatePlugs() override;

    // The earliest moment after now at which Poll may fire; nullopt when the event will not fire
    // again in this run. A run at rest sleeps until the earliest of these moments, and a run with
    // nothing left to do and no event that may fire again can be ended (the command-line
    // runner's --until-idle). The answer must hold until that moment comes or the event fires.
    // By default a second later: an event that cannot tell is looked at once a second.
    virtual std::optional<Instant> nextFiring(Instant now) const;

    // How often the event fired since the run was prepared.
    int fireCount() const { return m_fireCount; }

protected:
    void countFiring() { ++m_fireCount; }

private:
    int m_fireCount = 0;
};

// Branches or ends flows; concrete kinds create their own plugs.
class FLOWCTL : public OBJECT {
public:
    using OBJECT::OBJECT;
    int ExecLevels() const override { return 0; }
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;
};

} // namespace ravelin
