#pragma once

// The three families every concrete kind derives from. They fix the plugs a new object gets, the
// class text of its information list and how the engine reports and breaks at it.

#include "core/object.h"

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

    // Whether the event may still fire in this run. A run with nothing left to do and no event
    // that may fire again can be ended (the command-line runner's --until-idle).
    virtual bool canFireAgain() const { return true; }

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
