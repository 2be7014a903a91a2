/*
 * Gathers what running a job's objects needs outside the editor, and keeps the job attached to the
 * run context for the object's lifetime.
 */
#pragma once

// A job with a run attached, for benchmarks: run-information lines go nowhere, time comes from a
// manual clock.

#include "core/catalogue.h"
#include "core/clock.h"
#include "core/global_variables.h"
#include "core/run_context.h"
#include "core/taskpool.h"
#include "core/user_interface.h"
#include "objects/kind_registry.h"

namespace ravelin::bench {

class SilentUserInterface final : public UserInterface {
public:
    void errorBox(BoxKind, std::string_view, const std::vector<std::string>&) override {}
    // Every question is answered no, and break points and popups go on at once, so no run waits
    // for input.
    bool questionBox(std::string_view, const std::vector<std::string>&) override { return false; }
    void runInfo(const RunInfoLine&) override {}
    BreakDecision breakPoint(const BreakPointRequest&) override { return BreakDecision::Continue; }
    PopupAnswer popup(const PopupRequest&) override { return PopupAnswer::Ok; }
};

struct BenchRun {
    SilentUserInterface ui;
    Catalogue catalogue;
    ManualClock clock{DATETIME{1, 3, 2027, 8, 0, 0, 0}};
    GlobalVariables globals{clock, SystemIdentity{}, {}};
    // Members are built in declaration order, and later ones take references to earlier ones, so
    // this order must be kept.
    RunContext context{ui, catalogue, clock, globals};
    TASKPOOL job{standardKinds()};

    BenchRun() { job.attachRun(&context); }
    // Runs before any member is destroyed, so the job drops its pointer while the context still
    // exists.
    ~BenchRun() { job.attachRun(nullptr); }
};

} // namespace ravelin::bench
