#pragma once

// The work of one service-control start, on the worker thread, and the rules it follows.

#include "objects/system/action_service_control.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ravelin {

class WorkerContext;
struct UnitStatus;

// Everything the worker needs from the object, copied when the object starts.
struct ServiceControlJob {
    ServiceControlSettings settings;
    std::string qualifier;
    bool clearVars = false;
    bool createVars = true;
};

// Leaves the return code and "ServiceState" in the worker's store and writes the state line;
// returns early, without results, when the run asks the worker to stop.
void runServiceControl(const ServiceControlJob& job, WorkerContext& context);

// The state codes of a service: 1 stopped, 2 starting, 3 stopping, 4 running, 5 continuing,
// 6 pausing, 7 paused; 0 when unknown.
int serviceStateCode(const UnitStatus& status);
// "Stopped" ... "Paused" for the codes 1 to 7, else "Unknown".
std::string_view serviceStateName(int code);
// The time-out in milliseconds for amount units: seconds to days as such, weeks and longer
// units one week whatever the amount, an unknown unit one second. Negative amounts count as 0;
// amounts past the 32-bit range end at its top (some 49 days).
std::uint32_t serviceTimeoutMs(int unit, int amount);
// The unit a service name addresses: the name itself when it ends in a unit type
// (".service", ".socket", ".timer"...), else the name with ".service".
std::string unitNameOf(std::string_view serviceName);
// Whether the service manager could take name as a unit name: 1 to 255 characters, each a
// letter, digit or one of ":-_.\@", not starting with a dot.
bool isValidUnitName(std::string_view name);

} // namespace ravelin
