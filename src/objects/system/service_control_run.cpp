/*
 * Starts or stops a service-manager unit, or reads its state, for one service-control start on the
 * worker thread. runServiceControl passes the modes start, stop and status to control, which
 * builds the unit name, checks it, and calls readStatus for status or changeState for the others.
 * changeState sends the request and hands the first status to waitForState, which looks again
 * every second until the wanted state, a state that will not move on, a time-out, a bus failure or
 * a stop. The Outcome is mapped to a return code and a state code, which serviceStateCode derives
 * from the unit's active and freezer states and serviceStateName turns into the text written as
 * ServiceState.
 */
#include "objects/system/service_control_run.h"

#include "core/result_writer.h"
#include "core/worker_action.h"
#include "platform/cp1252.h"
#include "platform/system_bus.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>

namespace ravelin {

namespace {

using namespace service_mode;
using Clock = std::chrono::steady_clock;

// The codes serviceStateCode gives for stopped and running, the targets of stop and start.
constexpr int kStateStopped = 1;
constexpr int kStateRunning = 4;

// The service manager gives no hint how long a change takes: look again every second, the
// shortest pause between two looks.
constexpr std::chrono::milliseconds kLookAgain{1000};

// Suffixes that already name a unit, so unitNameOf adds no ".service" to them.
constexpr std::array<std::string_view, 11> kUnitTypes{".service",   ".socket", ".device", ".mount",
                                                      ".automount", ".swap",   ".target", ".path",
                                                      ".timer",     ".slice",  ".scope"};

// Starting, stopping, continuing or pausing: a state that moves on by itself.
bool isPending(int code) {
    // Codes 2, 3, 5 and 6 of serviceStateCode; 1, 4 and 7 stay as they are until a job changes
    // them.
    return code == 2 || code == 3 || code == 5 || code == 6;
}

// The default How is Failed; a Stopped outcome carries an empty status.
struct Outcome {
    enum class How { Reached, TimedOut, Failed, NotReached, Stopped };
    How how = How::Failed;
    BusError error{};    // Failed
    UnitStatus status{}; // the last one read
};

// Waits until the unit is in the wanted state. Every change of its sub-state or its job counts
// as progress and starts the time-out anew; a unit left without a job in a state that does not
// move on will not get there.
Outcome waitForState(SystemBus& bus, const std::string& unit, int wanted, std::uint32_t timeout,
                     UnitStatus status, WorkerContext& context) {
    // Each pass of the outer loop takes a new start time, so the time-out counts from the last
    // progress, not from the request.
    for (;;) {
        const Clock::time_point since = Clock::now();
        // Copies of what counts as progress, compared after every look.
        const std::string subState = status.subState;
        const std::uint32_t jobId = status.jobId;
        for (;;) {
            const int code = serviceStateCode(status);
            if (code == wanted) {
                return {Outcome::How::Reached, {}, status};
            }
            // For example, a start whose unit ended "failed" reads as code 1 with job 0 and
            // returns NotReached at once instead of waiting out the time-out.
            if (status.jobId == 0 && !isPending(code)) {
                return {Outcome::How::NotReached, {}, status};
            }
            // A false return ends the wait as Stopped, with no further bus calls.
            if (!context.sleepFor(kLookAgain)) {
                return {Outcome::How::Stopped};
            }
            if (std::optional<BusError> failure = bus.unitStatus(unit, status)) {
                return {Outcome::How::Failed, *failure};
            }
            if (status.subState != subState || status.jobId != jobId) {
                break;
            }
            const auto waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
            // With a time-out of 0 the first unchanged look, at least one second later, already
            // times out.
            if (static_cast<std::uint64_t>(waited.count()) > timeout) {
                return {Outcome::How::TimedOut, {}, status};
            }
        }
    }
}

// Status mode: a single read, with no waiting.
Outcome readStatus(SystemBus& bus, const std::string& unit) {
    Outcome outcome;
    if (std::optional<BusError> failure = bus.unitStatus(unit, outcome.status)) {
        outcome.error = *failure;
        return outcome;
    }
    // The call can succeed for a unit the manager does not know; that counts as a failure, using
    // the manager's load error or else a built message.
    if (outcome.status.loadState == "not-found") {
        outcome.error =
            outcome.status.loadError.value_or(BusError{{}, "Unit " + unit + " not found."});
        return outcome;
    }
    // Reached here means only that the read worked, whatever state the unit is in.
    outcome.how = Outcome::How::Reached;
    return outcome;
}

// Every mode other than kStart sends a stop; control routes kStatus to readStatus instead.
Outcome changeState(SystemBus& bus, const std::string& unit, int mode, std::uint32_t timeout,
                    WorkerContext& context) {
    std::optional<BusError> failure = mode == kStart ? bus.startUnit(unit) : bus.stopUnit(unit);
    UnitStatus status;
    // The first status is read only after the request was accepted; it is waitForState's starting
    // point.
    if (!failure) {
        failure = bus.unitStatus(unit, status);
    }
    if (failure) {
        return {Outcome::How::Failed, *failure};
    }
    return waitForState(bus, unit, mode == kStart ? kStateRunning : kStateStopped, timeout, status,
                        context);
}

std::string_view errorKeyOf(int mode) {
    return mode == kStart ? "ServiceStartError"
                          : (mode == kStop ? "ServiceStopError" : "ServiceStatusError");
}

struct Result {
    int returnCode = 0;
    int state = 0;
};

// Runs the mode's request and writes its failure lines.
Result control(const ServiceControlSettings& s, Outcome::How& how, WorkerContext& context) {
    const std::string unit = unitNameOf(s.serviceName);
    if (!isValidUnitName(unit)) {
        context.log(3, "ServiceNameInvalid", {s.serviceName});
        return {returncode::kError};
    }
    SystemBus bus;
    const std::uint32_t timeout = serviceTimeoutMs(s.timeoutUnit, s.timeoutTime);
    const Outcome outcome = s.mode == kStatus ? readStatus(bus, unit)
                                              : changeState(bus, unit, s.mode, timeout, context);
    // Passed out so the caller can tell a stop of the run from the other endings.
    how = outcome.how;
    switch (outcome.how) {
    case Outcome::How::Reached:
        return {returncode::kOk, serviceStateCode(outcome.status)};
    case Outcome::How::TimedOut:
        // A time-out writes no line and reports state code 0.
        return {returncode::kTimeout};
    case Outcome::How::NotReached: {
        const int state = serviceStateCode(outcome.status);
        context.log(
            3, "ServiceNotReached",
            {s.serviceName,
             std::string(serviceStateName(s.mode == kStart ? kStateRunning : kStateStopped)),
             outcome.status.activeState, outcome.status.subState});
        // The state actually found is still reported with the error.
        return {returncode::kError, state};
    }
    case Outcome::How::Failed:
        // Bus texts are UTF-8 and are converted to Windows-1252 for the line.
        context.log(3, errorKeyOf(s.mode), {s.serviceName, utf8ToCp1252(outcome.error.text)});
        return {returncode::kError};
    // The empty Result is dropped, since the caller returns without results on Stopped.
    case Outcome::How::Stopped:
        break;
    }
    return {};
}

} // namespace

void runServiceControl(const ServiceControlJob& job, WorkerContext& context) {
    const ServiceControlSettings& s = job.settings;
    Result result;
    // Other modes leave both fields 0, so the results hold return code 0 and "Unknown".
    if (s.mode == kStart || s.mode == kStop || s.mode == kStatus) {
        Outcome::How how = Outcome::How::Failed;
        result = control(s, how, context);
        // The stop may also come after control finished; results are dropped either way.
        if (how == Outcome::How::Stopped || context.stopRequested()) {
            return; // the run let go; nobody reads the results
        }
    }
    const std::string stateName(serviceStateName(result.state));
    ResultWriter results(context.variables(), {job.qualifier, job.clearVars, job.createVars},
                         result.returnCode);
    results.setText("ServiceState", stateName);
    // Level-4 line, naming the display name when it has one, else the service name.
    context.log(4, "ServiceState",
                {s.displayName.empty() ? s.serviceName : s.displayName, stateName});
}

// Unknown strings give 0; "failed" counts as stopped and "reloading" as running.
int serviceStateCode(const UnitStatus& status) {
    struct Row {
        std::string_view state;
        int code;
    };
    static constexpr Row kFreezer[] = {{"thawing", 5}, {"freezing", 6}, {"frozen", 7}};
    static constexpr Row kActive[] = {{"inactive", 1},     {"failed", 1}, {"activating", 2},
                                      {"deactivating", 3}, {"active", 4}, {"reloading", 4}};
    // Freezer states take precedence, so a unit with freezer state "frozen" is code 7 whatever its
    // active state.
    for (const Row& row : kFreezer) {
        if (status.freezerState == row.state) {
            return row.code;
        }
    }
    for (const Row& row : kActive) {
        if (status.activeState == row.state) {
            return row.code;
        }
    }
    return 0;
}

std::string_view serviceStateName(int code) {
    static constexpr std::array<std::string_view, 8> kNames{
        "Unknown", "Stopped",         "StartPending", "StopPending",
        "Running", "ContinuePending", "PausePending", "Paused"};
    // Index 0 doubles as the answer for any code outside 1 to 7, e.g. 0 or 8.
    return code >= 1 && code <= 7 ? kNames[static_cast<std::size_t>(code)] : kNames[0];
}

std::uint32_t serviceTimeoutMs(int unit, int amount) {
    constexpr std::uint64_t kWeekMs = 604'800'000;
    std::uint64_t perUnit = 0;
    switch (unit) {
    case kTuSeconds:
        perUnit = 1'000;
        break;
    case kTuMinutes:
        perUnit = 60'000;
        break;
    case kTuHours:
        perUnit = 3'600'000;
        break;
    case kTuDays:
        perUnit = 86'400'000;
        break;
    case kTuWeeks:
    case kTuMonths:
    case kTuQuarters:
    case kTuYears:
        return kWeekMs;
    default:
        return 1'000;
    }
    // 64-bit product: even the largest int times a day's milliseconds stays far below its range.
    // E.g. 60 days is 5,184,000,000 ms, cut to 4,294,967,295; 5 minutes is 300,000.
    const std::uint64_t total = perUnit * static_cast<std::uint64_t>(std::max(amount, 0));
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(total, std::numeric_limits<std::uint32_t>::max()));
}

std::string unitNameOf(std::string_view serviceName) {
    for (const std::string_view type : kUnitTypes) {
        // The name must be longer than the suffix, so ".service" alone becomes ".service.service",
        // which isValidUnitName then refuses for its leading dot.
        if (serviceName.size() > type.size() && serviceName.ends_with(type)) {
            return std::string(serviceName);
        }
    }
    return std::string(serviceName) + ".service";
}

bool isValidUnitName(std::string_view name) {
    constexpr std::size_t kMaxLength = 255;
    // Empty, longer than 255 characters, or starting with a dot is refused before the characters
    // are looked at.
    if (name.empty() || name.size() > kMaxLength || name.front() == '.') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        const bool alphanumeric =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // Letters and digits are ASCII only; bytes above 127 are refused.
        return alphanumeric || std::string_view(":-_.\\@").find(c) != std::string_view::npos;
    });
}

} // namespace ravelin
