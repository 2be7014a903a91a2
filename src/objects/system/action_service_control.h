#pragma once

// Starts or stops a service of the machine and waits until it is running or stopped, or reads
// its state; on a worker thread, through the service manager.

#include "core/time_units.h"
#include "core/with_settings.h"
#include "core/worker_action.h"

#include <string>

namespace ravelin {

namespace service_mode {
inline constexpr int kStart = 1;
inline constexpr int kStop = 2;
inline constexpr int kStatus = 3;
} // namespace service_mode

// Texts are used as stored: no variable references are expanded in them.
struct ServiceControlSettings {
    std::string displayName{}; // for the lines
    int mode = service_mode::kStatus;
    std::string serviceName{}; // a unit name; without a unit type it names a service
    int timeoutTime = 10;
    int timeoutUnit = kTuSeconds;
    friend bool operator==(const ServiceControlSettings&, const ServiceControlSettings&) = default;
};

class ACTION_SERVICE_CONTROL final : public WithSettings<WorkerAction, ServiceControlSettings> {
public:
    enum PropertyId {
        kPropServiceName = 650,
        kPropDisplayName = 651,
        kPropMode = 652,
        kPropTimeoutTime = 653,
        kPropTimeoutUnit = 654,
    };

    using WithSettings::WithSettings;

    PropertyTable ownProperties() const override;
    // "ServiceState": "Stopped", "StartPending", "StopPending", "Running", "ContinuePending",
    // "PausePending", "Paused" or "Unknown".
    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;

protected:
    // Return code Ok when the service reached the state (or its state was read), Timeout when
    // it did not within the time-out, Error with a level-3 line carrying the system's text
    // when the request failed.
    WorkerBody makeWorkerBody() override;
};

} // namespace ravelin
