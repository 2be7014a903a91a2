#pragma once

// A job of the standard kinds attached to a run with a simulated clock, a recording user
// interface and a recording system log, for starting actions directly (without the engine).

#include "core/calendar_arithmetic.h"
#include "core/catalogue.h"
#include "core/global_variables.h"
#include "core/job_file.h"
#include "core/run_context.h"
#include "core/taskpool.h"
#include "core/time_units.h"
#include "core/varlist.h"
#include "objects/kind_registry.h"
#include "platform/system_log.h"
#include "support/recording_user_interface.h"
#include "support/temporary_folder.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace ravelin {

class RecordingSystemLog : public SystemLog {
public:
    struct Entry {
        std::string identifier;
        SystemLogPriority priority;
        int eventId;
        std::string text;
    };
    bool write(const SystemLogEntry& entry) override {
        entries.push_back({std::string(entry.identifier), entry.priority, entry.eventId,
                           std::string(entry.text)});
        return accept;
    }
    std::vector<Entry> entries;
    bool accept = true;
};

class ActionRunTest : public ::testing::Test {
protected:
    ActionRunTest() {
        job.attachRun(&run);
        job.setInfoLevel(4);
    }

    // Creates, names and appends an object of the kind; the job owns it.
    template <class T>
    T& add(KindCode kind) {
        std::unique_ptr<OBJECT> object = job.createObject(kind);
        object->CreatePlugs();
        object->SetDefaultName();
        OBJECT& added = job.appendObject(std::move(object));
        job.makeUniqueName(added);
        auto& typed = dynamic_cast<T&>(added);
        typed.PrepareRun();
        return typed;
    }

    // The path of a file in the test's folder, as Windows-1252 text (the tests use ASCII names).
    std::string pathOf(const std::string& relative) const {
        return (folder.path() / relative).string();
    }

    // The first parameter of every run line with key, one per line (the network actions trace
    // each command and reply as "NetTrace").
    std::string lineTexts(std::string_view key) const {
        std::string text;
        for (const RunInfoLine& line : ui.runInfoLines) {
            if (line.key == key) {
                text += line.params.at(0) + "\n";
            }
        }
        return text;
    }

    ManualClock clock{makeDateTime(2024, 5, 17, 13, 45, 10)};
    RecordingUserInterface ui;
    Catalogue catalogue = Catalogue::fromText(
        "[INFO]\nTuSeconds=Sekunden\nTuMinutes=Minuten\nWaitFileExist=auf %1\n"
        "WaitSizeOption=(%1 %2 gleich)\nWaitTimeout=max. %1 %2\nReadFileLineRange=Zeilen nach %1\n"
        "[RUNINFO]\nPopupTitle=Ravelin meldet\n");
    GlobalVariables globals{clock, SystemIdentity{}, {}};
    RecordingSystemLog systemLog;
    RunContext run{ui, catalogue, clock, globals, &systemLog};
    TASKPOOL job{standardKinds()};
    VARLIST store{&globals};
    TemporaryFolder folder;
};

} // namespace ravelin
