#pragma once

// Holds a flow for a fixed time, or until a file exists (optionally until its size has stopped
// changing), or until a folder exists, within an upper time limit. Nothing runs in the
// background: the engine's Status calls do the checking, with the time of the job's clock.

#include "core/clock.h"
#include "core/object_families.h"
#include "core/with_settings.h"

#include <cstdint>
#include <string>

namespace ravelin {

namespace wait_mode {
inline constexpr int kFixTime = 1;
inline constexpr int kFileExist = 2;
inline constexpr int kDirExist = 3;
} // namespace wait_mode

struct WaitSettings {
    int mode = wait_mode::kFixTime;
    int time = 10;           // the fixed wait, or the upper limit in modes 2 and 3
    int unit = 1;            // time-unit code of time (seconds)
    std::string file{};      // mode 2; used as stored, without expansion
    std::string directory{}; // mode 3; likewise
    bool fileSizeActive = false;
    int fileSizeTime = 20; // how long the size must stay the same
    int fileSizeUnit = 1;
    friend bool operator==(const WaitSettings&, const WaitSettings&) = default;
};

class ACTION_WAIT final : public WithSettings<ACTION, WaitSettings> {
public:
    enum PropertyId {
        kPropMode = 350,
        kPropTime = 351,
        kPropUnit = 352,
        kPropFileSizeActive = 353,
        kPropFileSizeTime = 354,
        kPropFileSizeUnit = 355,
        kPropFile = 356,
        kPropDirectory = 357,
    };

    using WithSettings::WithSettings;

    PropertyTable ownProperties() const override;

    int PrepareRun() override;
    // Sets the deadline from the clock and starts waiting.
    void Start(VARLIST& variables) override;
    // Finished (1) once the wait is over, with return code Ok, or Timeout when the upper limit
    // of modes 2 and 3 passed; running (3) until then.
    int Status() override;
    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;

private:
    int checkFile(const DATETIME& now);
    int finish(int returnCode);
    std::string unitName(int unit, const Catalogue& catalogue) const;

    int m_status = kStatusFinished;
    DATETIME m_deadline;
    bool m_watching = false;
    DATETIME m_watchDeadline;
    std::int64_t m_watchedSize = -1;
};

} // namespace ravelin
