/*
 * Drives the service-control action against a private system bus that serves a mock service
 * manager, and checks the action's helper rules directly. The suite fixture starts the bus once
 * and registers eight mock services. Each has an active, sub and freezer state plus a behaviour
 * that fixes how it answers start and stop. Every test in the suite shares those services and any
 * state that earlier runs leave behind. Each run builds an action through control, runs it, and
 * reads the return code, the ServiceState variable and the level-3 run lines; separate tests cover
 * a missing bus, state codes, timeout conversion, unit names and the saved form.
 */
#include "objects/file_action_fixture.h"
#include "objects/system/action_service_control.h"
#include "objects/system/service_control_run.h"
#include "platform/system_bus.h"
#include "support/private_system_bus.h"

#include <cstdlib>

namespace ravelin {
namespace {

using namespace service_mode;
using namespace std::chrono_literals;

constexpr const char* kSystemd = "org.freedesktop.systemd1";

class ServiceControlTest : public FileActionTest {
protected:
    // Runs once for the whole suite, so the mock services and the states that runs give them
    // persist from one test to the next.
    static void SetUpTestSuite() {
        bus = new PrivateSystemBus;
        ASSERT_TRUE(bus->serve(kSystemd, PrivateSystemBus::serviceManagerTemplate()));
        struct Service {
            const char* name;
            const char* active;
            const char* sub;
            const char* freezer;
            const char* behaviour;
        };
        for (const Service& s :
             {Service{"running.service", "active", "running", "running", "now"},
              Service{"stopped.service", "inactive", "dead", "running", "now"},
              Service{"paused.service", "active", "running", "frozen", "now"},
              Service{"stopping.service", "deactivating", "stop", "running", "now"},
              Service{"hanging.service", "inactive", "dead", "running", "hang"},
              Service{"slow.service", "inactive", "dead", "running", "progress"},
              Service{"failing.service", "inactive", "dead", "running", "fail"},
              Service{"locked.service", "active", "running", "running", "refuse"}}) {
            // AddService takes name, description, active state, sub state, freezer state and
            // behaviour in that order, and the call answers std::nullopt when the mock accepts the
            // service.
            ASSERT_EQ(bus->call(kSystemd, "/org/freedesktop/systemd1", "org.freedesktop.DBus.Mock",
                                "AddService",
                                {s.name, "Test service", s.active, s.sub, s.freezer, s.behaviour}),
                      std::nullopt);
        }
    }
    // Frees the suite's bus and resets the pointer, so a later suite setup starts from nullptr
    // again.
    static void TearDownTestSuite() {
        delete bus;
        bus = nullptr;
    }

    // The display name is "Display " plus the service name, and the timeout is always counted in
    // seconds, so a timeoutTime of 1 means one second.
    ACTION_SERVICE_CONTROL& control(int mode, const std::string& name, int timeoutTime = 10) {
        auto& action = add<ACTION_SERVICE_CONTROL>(KindCode::ServiceControl);
        action.setSettings({"Display " + name, mode, name, timeoutTime, kTuSeconds});
        return action;
    }
    // The level-3 lines' keys and their last parameters.
    std::vector<std::string> errorLines() const {
        std::vector<std::string> lines;
        for (const RunInfoLine& line : ui.runInfoLines) {
            if (line.level == 3) {
                // A line without parameters yields its key followed by ": " and nothing more.
                lines.push_back(line.key + ": " + (line.params.empty() ? "" : line.params.back()));
            }
        }
        return lines;
    }

    // Shared by every test of the suite; being inline static, it needs no definition outside the
    // class.
    static inline PrivateSystemBus* bus = nullptr;
};

// One row of the table below: the action's mode and service name, then the expected return code,
// ServiceState text and level-3 line.
struct ControlCase {
    int mode;
    std::string name;
    int returnCode;
    std::string state;
    std::string error; // the level-3 line, when one is expected
};

TEST_F(ServiceControlTest, StartStopAndStatusAnswerWithTheServiceState) {
    // The rows run in order against the shared mock and depend on each other: the first start
    // moves stopped.service to running, the second start finds it running and still succeeds, and
    // the stop returns it to Stopped. A name without a type gets ".service" added, which is why
    // "missing" is reported as missing.service. A failed start leaves the state Stopped, while
    // refused or unknown requests give Unknown.
    const ControlCase cases[] = {
        {kStatus, "running.service", returncode::kOk, "Running", ""},
        {kStatus, "running", returncode::kOk, "Running", ""}, // a service without its type
        {kStatus, "stopped", returncode::kOk, "Stopped", ""},
        {kStatus, "paused", returncode::kOk, "Paused", ""},
        {kStatus, "stopping", returncode::kOk, "StopPending", ""},
        {kStatus, "missing", returncode::kError, "Unknown",
         "ServiceStatusError: Unit missing.service not found."},
        {kStart, "stopped", returncode::kOk, "Running", ""},
        {kStart, "stopped", returncode::kOk, "Running", ""}, // already running: no error
        {kStop, "stopped", returncode::kOk, "Stopped", ""},
        {kStart, "missing", returncode::kError, "Unknown",
         "ServiceStartError: Unit missing.service not found."},
        {kStop, "locked", returncode::kError, "Unknown", "ServiceStopError: Access denied"},
        {kStart, "failing", returncode::kError, "Stopped", "ServiceNotReached: failed"},
        {kStart, "no such!", returncode::kError, "Unknown", "ServiceNameInvalid: no such!"},
        {kStatus, "", returncode::kError, "Unknown", "ServiceNameInvalid: "},
    };
    for (const ControlCase& c : cases) {
        // Labels failures with the numeric mode and the name, since several rows share a name.
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.name);
        // The line list keeps growing across runs, so clearing it lets errorLines see only this
        // row's lines.
        ui.runInfoLines.clear();
        runToEnd(control(c.mode, c.name));
        EXPECT_EQ(store.returnCode(), c.returnCode);
        EXPECT_EQ(store.textOf("ServiceState"), c.state);
        EXPECT_EQ(errorLines(),
                  c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        // Each run must leave exactly one ServiceState row, holding the display name and the state
        // text, even when the request failed.
        const auto state = linesOf("ServiceState");
        ASSERT_EQ(state.size(), 1u);
        EXPECT_EQ(state[0], (std::vector<std::string>{"Display " + c.name, c.state}));
    }
}

// "hanging" never reaches its target. With a one-second limit the run lasts at least that second
// and ends with kTimeout, an Unknown state and no level-3 line, so a timeout shows only in the
// return code.
TEST_F(ServiceControlTest, AServiceThatMakesNoProgressTimesOut) {
    const auto before = std::chrono::steady_clock::now();
    runToEnd(control(kStart, "hanging", 1));
    EXPECT_GE(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_EQ(store.returnCode(), returncode::kTimeout);
    EXPECT_EQ(store.textOf("ServiceState"), "Unknown");
    EXPECT_TRUE(errorLines().empty());
}

// "slow" keeps reporting progress. With a one-second limit it still ends in Running after two
// seconds or more, which can only pass if each progress step restarts the limit.
TEST_F(ServiceControlTest, EveryStepOfProgressStartsTheTimeOutAnew) {
    const auto before = std::chrono::steady_clock::now();
    runToEnd(control(kStart, "slow", 1));
    EXPECT_GE(std::chrono::steady_clock::now() - before, 2s);
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(store.textOf("ServiceState"), "Running");
}

// Start returns while the stop of "hanging" is still inside its 60-second limit. The 100 ms sleep
// lets the wait begin, and EndRun must then cut it short in well under a second and leave the
// action finished.
TEST_F(ServiceControlTest, EndingTheRunStopsTheWait) {
    auto& action = control(kStop, "hanging", 60);
    action.Start(store);
    std::this_thread::sleep_for(100ms);
    const auto before = std::chrono::steady_clock::now();
    action.EndRun();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_EQ(action.Status(), kStatusFinished);
}

// Points the system bus address at a socket path inside an empty temporary folder, so connecting
// fails. Each request must then return its error, and the connection error must carry the system's
// non-empty text.
TEST(ServiceControlWithoutBus, EveryRequestFailsWithTheSystemsText) {
    const TemporaryFolder folder;
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (folder.path() / "none").string()).c_str(),
             1);
    SystemBus bus;
    ASSERT_TRUE(bus.connectError());
    UnitStatus status;
    EXPECT_TRUE(bus.unitStatus("ssh.service", status));
    EXPECT_TRUE(bus.startUnit("ssh.service"));
    EXPECT_TRUE(bus.requestReboot());
    EXPECT_FALSE(bus.connectError()->text.empty());
}

// The expected codes trace the mapping: inactive and failed give 1, activating 2, deactivating 3,
// active or reloading 4, and an active unit that is thawing, freezing or frozen gives 5, 6 or 7.
// Any other state, such as maintenance or empty, gives 0. Code 8 has no name of its own and reads
// Unknown, like 0.
TEST(ServiceControlRules, StateCodesFollowTheUnitsStates) {
    struct Case {
        const char* active;
        const char* freezer;
        int code;
    };
    for (const Case& c :
         {Case{"inactive", "running", 1}, Case{"failed", "", 1}, Case{"activating", "running", 2},
          Case{"deactivating", "running", 3}, Case{"active", "running", 4},
          Case{"reloading", "", 4}, Case{"active", "thawing", 5}, Case{"active", "freezing", 6},
          Case{"active", "frozen", 7}, Case{"maintenance", "running", 0}, Case{"", "", 0}}) {
        UnitStatus status;
        status.activeState = c.active;
        status.freezerState = c.freezer;
        EXPECT_EQ(serviceStateCode(status), c.code) << c.active << " " << c.freezer;
    }
    EXPECT_EQ(serviceStateName(0), "Unknown");
    EXPECT_EQ(serviceStateName(7), "Paused");
    EXPECT_EQ(serviceStateName(8), "Unknown");
}

// The expected values trace the conversion. 3 minutes is 180,000 ms and 2 hours is 7,200,000. Any
// week, year or quarter setting yields one week, 604,800,000, whatever the amount, and an unknown
// unit such as 0 or 9 yields 1,000. 50 days, 4,320,000,000 ms, exceeds 32 bits and is clamped to
// 4,294,967,295, and a negative amount gives 0.
TEST(ServiceControlRules, TimeOutsInMilliseconds) {
    struct Case {
        int unit;
        int amount;
        std::uint32_t ms;
    };
    for (const Case& c :
         {Case{kTuSeconds, 10, 10'000}, Case{kTuMinutes, 3, 180'000}, Case{kTuHours, 2, 7'200'000},
          Case{kTuDays, 1, 86'400'000}, Case{kTuWeeks, 99, 604'800'000},
          Case{kTuYears, 0, 604'800'000}, Case{kTuQuarters, 1, 604'800'000}, Case{0, 5, 1'000},
          Case{9, 5, 1'000}, Case{kTuDays, 50, 4'294'967'295u}, // past 32 bits: the top, not a wrap
          Case{kTuSeconds, -5, 0}}) {
        EXPECT_EQ(serviceTimeoutMs(c.unit, c.amount), c.ms) << c.unit << " " << c.amount;
    }
}

// ".service" is added unless the name already ends in a recognised type such as .socket or .timer.
// "my.app" shows that another dot does not count as a type, and ".service" alone is not taken as a
// typed name.
TEST(ServiceControlRules, UnitNames) {
    EXPECT_EQ(unitNameOf("ssh"), "ssh.service");
    EXPECT_EQ(unitNameOf("getty@tty1"), "getty@tty1.service");
    EXPECT_EQ(unitNameOf("cups.socket"), "cups.socket");
    EXPECT_EQ(unitNameOf("backup.timer"), "backup.timer");
    EXPECT_EQ(unitNameOf("my.app"), "my.app.service");
    EXPECT_EQ(unitNameOf(".service"), ".service.service");
    // Accepted names may contain colons, dashes, underscores, dots, backslash escapes and @.
    for (const char* name : {"ssh.service", "a:b-c_d.e\\x2d@f.service"}) {
        EXPECT_TRUE(isValidUnitName(name)) << name;
    }
    // Rejected: an empty part before the type, a space, a semicolon, a byte outside ASCII, a
    // 258-character name and the empty string.
    for (const std::string& name :
         {std::string(".service"), std::string("a b.service"), std::string("x;reboot.service"),
          std::string("\xE4.service"), std::string(250, 'a') + ".service", std::string()}) {
        EXPECT_FALSE(isValidUnitName(name)) << name;
    }
}

// Needs no bus, so it uses the plain file-action fixture.
TEST_F(FileActionTest, ServiceControlFileFormAndInformationRows) {
    auto& action = add<ACTION_SERVICE_CONTROL>(KindCode::ServiceControl);
    action.setSettings({"Secure shell", kStart, "ssh", 5, kTuMinutes});
    // The mode is saved as the keyword "start" in an attribute, and the timeout unit as a child
    // element that names the unit.
    const std::string text = jobText(job, false);
    EXPECT_NE(text.find("<SERVICE-CONTROL Active=\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find(" Mode=\"start\""), std::string::npos) << text;
    EXPECT_NE(text.find("<TimeoutUnit>Minutes</TimeoutUnit>"), std::string::npos) << text;
    // Pasting the text into a fresh pool and saving it again must give the same text. The copy's
    // selection is cleared first so that its saved form can match the original's.
    TASKPOOL copy(standardKinds());
    ASSERT_TRUE(pasteJobText(copy, text).ok());
    copy.objects().front()->clearSelection();
    EXPECT_EQ(jobText(copy, false), text);

    // Five rows; the checked ones hold the display name, the service name, the mode text and the
    // timeout text.
    const std::vector<InfoRow> rows = action.FillInfoList(catalogue);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].value, "Secure shell");
    EXPECT_EQ(rows[2].value, "ssh");
    EXPECT_EQ(rows[3].value, "SvcStart");
    EXPECT_EQ(rows[4].value, "SvcTimeout"); // the fixture's catalogue has neither text
    // The single result variable is listed as name and type, separated by a comma.
    EXPECT_EQ(action.ResultVariables(), "ServiceState,string");
}

} // namespace
} // namespace ravelin
