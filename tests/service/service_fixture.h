#pragma once

// A job service on a simulated clock, writing into a recording log, over a temporary folder of
// jobs built from a few object elements.

#include "core/catalogue.h"
#include "objects/kind_registry.h"
#include "service/job_service.h"
#include "support/temporary_folder.h"

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace ravelin::test {

class RecordingServiceLog final : public ServiceLog {
public:
    void runLine(std::string_view job, std::string_view runId, const RunInfoLine& line) override {
        const std::scoped_lock lock(mutex);
        lines.push_back(std::string(job) + " " + std::string(runId) + " " + line.key);
        if (line.key == "TimerMadeUp" && !line.params.empty()) {
            madeUp = line.params.front();
        }
    }
    void runEnded(const RunSummary& summary) override {
        const std::scoped_lock lock(mutex);
        runs.push_back(summary);
    }
    void notice(NoticeLevel /*level*/, std::string_view job, std::string_view text) override {
        const std::scoped_lock lock(mutex);
        notices.push_back(std::string(job) + ": " + std::string(text));
    }
    // Whether a notice holds part.
    bool noticed(std::string_view part) {
        const std::scoped_lock lock(mutex);
        for (const std::string& notice : notices) {
            if (notice.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<RunSummary> runs;
    std::vector<std::string> notices;
    std::string madeUp; // the slot the last "TimerMadeUp" line named
};

inline constexpr char kOutPlug[] = "<PLUG Id=\"1\" Type=\"out\"/>";
inline constexpr char kInPlug[] = "<PLUG Id=\"1\" Type=\"in\" Dir=\"180\"/>";

inline std::string element(std::string_view tag, std::string_view name, std::string_view plugs,
                           std::string_view settings = "") {
    return "  <" + std::string(tag) + " Name=\"" + std::string(name) + "\"><PLUGS>" +
           std::string(plugs) + "</PLUGS>" + std::string(settings) + "</" + std::string(tag) +
           ">\n";
}

inline std::string link(std::string_view from, std::string_view to) {
    return "  <LINK FromObject=\"" + std::string(from) + "\" FromPlug=\"1\" ToObject=\"" +
           std::string(to) + "\" ToPlug=\"1\"/>\n";
}

inline std::string job(std::string_view objects, std::string_view links) {
    return "<?xml version=\"1.0\"?>\n<TASKPOOL>\n <OBJECTS>\n" + std::string(objects) +
           " </OBJECTS>\n <LINKS>\n" + std::string(links) + " </LINKS>\n</TASKPOOL>\n";
}

// A timer firing daily at time ("HH:MM:SS") and leading to a stop object.
inline std::string dailyJob(std::string_view time) {
    return job(element("TIMER", "Daily", kOutPlug, "<TimeFix>" + std::string(time) + "</TimeFix>") +
                   element("STOP", "End", kInPlug),
               link("Daily", "End"));
}

// An immediate start leading to a stop object.
inline std::string onRequestJob() {
    return job(element("IMMEDIATE", "Start", kOutPlug) + element("STOP", "End", kInPlug),
               link("Start", "End"));
}

inline Instant localMoment(int year, int month, int day, int hour, int minute, int second = 0) {
    return ManualClock(DATETIME{day, month, year, hour, minute, second, 0}).now();
}

struct ServiceFixture {
    TemporaryFolder folder;
    Catalogue catalogue;
    ManualClock clock{localMoment(2027, 3, 1, 8, 0)};
    RecordingServiceLog log;
    ServiceContext context{standardKinds(), catalogue, clock, log,   {}, {},
                           nullptr,         [] {},     1,     "test"};

    // Turns the loop until nothing makes progress (at most a few hundred turns).
    static void settle(JobService& service) {
        for (int turn = 0; turn < 500 && service.turn(); ++turn) {
        }
        service.turn();
    }
};

} // namespace ravelin::test
