#pragma once

// A job of the standard kinds attached to a run with a simulated clock, for polling events.

#include "core/calendar_arithmetic.h"
#include "core/catalogue.h"
#include "core/global_variables.h"
#include "core/local_time.h"
#include "core/run_context.h"
#include "core/taskpool.h"
#include "core/varlist.h"
#include "objects/kind_registry.h"
#include "support/recording_user_interface.h"

#include <gtest/gtest.h>

namespace ravelin {

class EventRunTest : public ::testing::Test {
protected:
    EventRunTest() { job.attachRun(&run); }

    // Creates, names and appends an object of the kind; the job owns it.
    template <class T>
    T& add(KindCode kind) {
        std::unique_ptr<OBJECT> object = job.createObject(kind);
        object->CreatePlugs();
        object->SetDefaultName();
        OBJECT& added = job.appendObject(std::move(object));
        job.makeUniqueName(added);
        return dynamic_cast<T&>(added);
    }

    // Sets the clock and polls object with a fresh store (kept in `store`); true when it fired.
    bool pollAt(OBJECT& object, Instant now) {
        clock.set(now);
        store = VARLIST(&globals);
        return object.Poll(store) == kPollFired;
    }
    // The same at the first moment the local clock shows now.
    bool pollAt(OBJECT& object, const DATETIME& now) {
        return pollAt(object, momentsOfLocalTime(now).first);
    }

    ManualClock clock{makeDateTime(2001, 1, 1)};
    RecordingUserInterface ui;
    Catalogue catalogue = Catalogue::fromText("[RUNINFO]\nTimerFired=fired\n");
    GlobalVariables globals{clock, SystemIdentity{}, {}};
    RunContext run{ui, catalogue, clock, globals};
    TASKPOOL job{standardKinds()};
    VARLIST store;
};

} // namespace ravelin
