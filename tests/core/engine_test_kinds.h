#pragma once

// Object kinds for the engine's tests, with what the engine may meet: an event that fires once
// and one that may always fire again, a plain action, one that delivers several records, one
// that is busy for a while, one that ends its flow, one that branches, one that refuses to
// prepare and one with a worker thread. Plus a run wired to a recording user interface.

#include "core/catalogue.h"
#include "core/clock.h"
#include "core/global_variables.h"
#include "core/job_run.h"
#include "core/kind_table.h"
#include "core/object_families.h"
#include "core/taskpool.h"
#include "core/worker_action.h"
#include "support/recording_user_interface.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace ravelin::enginetest {

// Fires at its first poll only.
class OnceEvent final : public EVENT {
public:
    using EVENT::EVENT;
    int Poll(VARLIST& /*variables*/) override {
        if (fireCount() > 0) {
            return kPollNotFired;
        }
        countFiring();
        log(1, "Fired", nullptr);
        return kPollFired;
    }
    std::optional<Instant> nextFiring(Instant now) const override {
        return fireCount() == 0 ? EVENT::nextFiring(now) : std::nullopt;
    }
};

// Never fires, but says it might in an hour (like a timer whose time has not come). Counts its
// polls.
class LaterEvent final : public EVENT {
public:
    using EVENT::EVENT;
    int Poll(VARLIST& /*variables*/) override {
        ++polls;
        return kPollNotFired;
    }
    std::optional<Instant> nextFiring(Instant now) const override {
        return now + std::chrono::hours(1);
    }
    int polls = 0;
};

// Appends its name to the text variable Path, sets Ok and writes "Worked" (level 2) and a
// protocol line when it has a protocol file. Counts its EndRun calls.
class PassAction : public ACTION {
public:
    using ACTION::ACTION;
    void Start(VARLIST& variables) override {
        ACTION::Start(variables);
        openProtocolFile();
        variables.setText("Path", variables.textOf("Path").value_or("") + name());
        variables.setReturnCode(returncode::kOk);
        log(2, "Worked", nullptr, {name()});
        writeProtocolLine("Worked", {name()});
    }
    void EndRun() override {
        ++endRuns;
        ACTION::EndRun();
    }
    int endRuns = 0;
};

// Delivers three records: status 4, 4, then 1, with the record number in Record.
class MultiAction final : public ACTION {
public:
    using ACTION::ACTION;
    void Start(VARLIST& variables) override {
        ACTION::Start(variables);
        m_record = 0;
    }
    int Status() override {
        if (m_record == 3) {
            return kStatusFinished;
        }
        runVariables()->setInteger("Record", ++m_record);
        runVariables()->setReturnCode(returncode::kOk);
        return m_record < 3 ? kStatusMulti : kStatusFinished;
    }

private:
    int m_record = 3;
};

// Reports running for the first two polls of its status after each start.
class BusyAction final : public PassAction {
public:
    using PassAction::PassAction;
    void Start(VARLIST& variables) override {
        PassAction::Start(variables);
        m_pollsLeft = 2;
    }
    int Status() override { return m_pollsLeft-- > 0 ? kStatusRunning : kStatusFinished; }

private:
    int m_pollsLeft = 0;
};

// Ends the flow of every token that reaches it.
class StopFlow final : public FLOWCTL {
public:
    using FLOWCTL::FLOWCTL;
    int Status() override { return kStatusFinishedStop; }
    void CreatePlugs() override { addPlug(PlugType::Input, kSideWest, 75, kPlugPlain); }
};

// A true plug (Id 2) and a false plug (Id 3); chooses the false one.
class FalseFork final : public FLOWCTL {
public:
    using FLOWCTL::FLOWCTL;
    void CreatePlugs() override {
        addPlug(PlugType::Input, kSideWest, 75, kPlugPlain);
        addPlug(PlugType::Output, kSideEast, 75, 1);
        addPlug(PlugType::Output, kSideSouth, 75, 0);
    }
    int ChosenPlug() override { return plugIdWithVal(0); }
};

// Runs out of memory when it starts.
class HungryAction final : public ACTION {
public:
    using ACTION::ACTION;
    void Start(VARLIST& /*variables*/) override { throw std::bad_alloc(); }
};

class RefusingAction final : public ACTION {
public:
    using ACTION::ACTION;
    int PrepareRun() override { return -1; }
};

// Runs whatever body the test gives it on a worker thread.
class SlowAction final : public WorkerAction {
public:
    using WorkerAction::WorkerAction;
    WorkerBody body;

protected:
    WorkerBody makeWorkerBody() override { return body; }
};

inline constexpr KindCode kOnce{201};
inline constexpr KindCode kLater{200};
inline constexpr KindCode kPass{100};
inline constexpr KindCode kMulti{101};
inline constexpr KindCode kBusy{102};
inline constexpr KindCode kRefusing{103};
inline constexpr KindCode kSlow{104};
inline constexpr KindCode kHungry{105};
inline constexpr KindCode kStop{301};
inline constexpr KindCode kFork{300};

inline const KindTable& engineKinds() {
    static constexpr KindInfo rows[] = {
        {"BUSY", kBusy, ObjectFamily::Action, 1, "Busy", &makeObject<BusyAction>},
        {"FORK", kFork, ObjectFamily::FlowControl, 2, "Fork", &makeObject<FalseFork>},
        {"HUNGRY", kHungry, ObjectFamily::Action, 10, "Hungry", &makeObject<HungryAction>},
        {"LATER", kLater, ObjectFamily::Event, 3, "Later", &makeObject<LaterEvent>},
        {"MULTI", kMulti, ObjectFamily::Action, 4, "Multi", &makeObject<MultiAction>},
        {"ONCE", kOnce, ObjectFamily::Event, 5, "Once", &makeObject<OnceEvent>},
        {"PASS", kPass, ObjectFamily::Action, 6, "Pass", &makeObject<PassAction>},
        {"REFUSING", kRefusing, ObjectFamily::Action, 7, "Refusing", &makeObject<RefusingAction>},
        {"SLOW", kSlow, ObjectFamily::Action, 8, "Slow", &makeObject<SlowAction>},
        {"STOP", kStop, ObjectFamily::FlowControl, 9, "Stop", &makeObject<StopFlow>},
    };
    static const KindTable table(rows);
    return table;
}

// A run of a job built in the test, on 5 March 2024 at 10:20:30, showing every level.
struct TestRun {
    TestRun() { run.setInfoLevel(4); }

    template <class T = OBJECT>
    T& add(KindCode kind, std::string_view name) {
        std::unique_ptr<OBJECT> object = run.job().createObject(kind);
        object->CreatePlugs();
        object->setName(name);
        return dynamic_cast<T&>(run.job().appendObject(std::move(object)));
    }
    // From the first output plug (or the one with Id fromPlug) to the first input.
    LINK& link(OBJECT& from, OBJECT& to, int fromPlug = 0) {
        PLUG* out = fromPlug ? from.findPlug(fromPlug) : from.firstPlugOfType(PlugType::Output);
        return run.job().addLink(*out, *to.firstPlugOfType(PlugType::Input));
    }
    bool start() { return run.start(run.infoLevel()); }
    // Steps until the run has nothing left to do, at most maxSteps times; false when a step
    // ended the run.
    bool settle(int maxSteps = 50) {
        for (int steps = 0; steps < maxSteps && !run.idle(); ++steps) {
            if (run.step() < 0) {
                return false;
            }
        }
        return true;
    }
    // Whether a line with that key was written (safe while workers write).
    bool wrote(std::string_view key) const {
        const std::vector<std::string> keys = ui.runInfoKeys();
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
    // "object key param..." for every recorded line.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        for (const RunInfoLine& line : ui.runInfoLines) {
            std::string text = line.objectName + ' ' + line.key;
            for (const std::string& param : line.params) {
                text += ' ' + param;
            }
            result.push_back(text);
        }
        return result;
    }
    // The variables column of each line with that object and key.
    std::vector<std::string> variablesOf(std::string_view object, std::string_view key) const {
        std::vector<std::string> result;
        for (const RunInfoLine& line : ui.runInfoLines) {
            if (line.objectName == object && line.key == key) {
                result.push_back(line.variables);
            }
        }
        return result;
    }

    ManualClock clock{DATETIME{5, 3, 2024, 10, 20, 30, 0}};
    GlobalVariables globals{clock, SystemIdentity{}, {}};
    Catalogue catalogue = Catalogue::fromText("[RUNINFO]\nWorked=%1 hat gearbeitet\n");
    RecordingUserInterface ui;
    RunContext context{ui, catalogue, clock, globals};
    JobRun run{engineKinds(), context};
};

} // namespace ravelin::enginetest
