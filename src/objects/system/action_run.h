#pragma once

// Starts a program with parameters, a working folder and a priority, on a worker thread; waits
// for it to end and keeps its exit code, or lets it run on.

#include "core/with_settings.h"
#include "core/worker_action.h"

#include <string>

namespace ravelin {

namespace run_mode {
inline constexpr int kContinue = 1; // start and go on
inline constexpr int kWait = 2;     // wait for the program's end
} // namespace run_mode

namespace run_priority {
inline constexpr int kRealtime = 1;
inline constexpr int kHigh = 2;
inline constexpr int kStandard = 3;
inline constexpr int kIdle = 4;
} // namespace run_priority

// Texts are used as stored: no variable references are expanded in them.
struct RunSettings {
    std::string application{}; // a path, or a name looked up on PATH
    int mode = run_mode::kContinue;
    std::string parameters{}; // split into arguments like a shell does, without its expansions
    int priority = run_priority::kStandard;
    std::string workPath{}; // the runner's own folder when blank
    friend bool operator==(const RunSettings&, const RunSettings&) = default;
};

class ACTION_RUN final : public WithSettings<WorkerAction, RunSettings> {
public:
    enum PropertyId {
        kPropApplication = 250,
        kPropParameters = 251,
        kPropWorkPath = 252,
        kPropPrio = 253,
        kPropMode = 254,
    };

    using WithSettings::WithSettings;

    PropertyTable ownProperties() const override;
    // "ExitCode": the program's exit code in wait mode (128 + the signal's number for a program
    // ended by a signal), 0 in continue mode, -1 when it could not be started or waited for.
    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;

protected:
    // Return code Ok once started (continue mode) or ended (wait mode), whatever its exit code;
    // Error with a level-3 line when the program cannot be started or waited for.
    WorkerBody makeWorkerBody() override;
};

} // namespace ravelin
