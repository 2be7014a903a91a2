#pragma once

// The system's message bus and the two services on it that jobs use: the service manager
// (systemd) and the login manager (logind). The bus is found the standard way: the address in
// DBUS_SYSTEM_BUS_ADDRESS when set, else the system's well-known socket.
//
// One SystemBus is one connection of its own; use it from one thread at a time.

#include <cstdint>
#include <optional>
#include <string>

struct sd_bus;

namespace ravelin {

// A failed request: the D-Bus error's name (empty when the failure happened on our side, such as
// a bus that is not there) and its text as the peer or the system gave it (UTF-8).
struct BusError {
    std::string name;
    std::string text;
};

// What the service manager tells of a unit. The states are its own words ("active",
// "activating", "running", "frozen"...).
struct UnitStatus {
    std::string loadState;    // "loaded", "not-found", "masked"...
    std::string activeState;  // "active", "inactive", "failed", "activating"...
    std::string subState;     // finer, per unit type: "running", "start-pre", "dead"...
    std::string freezerState; // "running", "freezing", "frozen", "thawing"; empty when unknown
    std::uint32_t jobId = 0;  // the job pending for the unit; 0 when none
    std::optional<BusError> loadError; // why a unit could not be loaded
};

class SystemBus {
public:
    // Connects; a bus that cannot be reached leaves connectError() set and every request
    // failing with it.
    SystemBus();
    ~SystemBus();
    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;

    const std::optional<BusError>& connectError() const { return m_connectError; }

    // Asks the service manager to start or stop the unit, replacing a conflicting job. The
    // request is queued when the call returns; the unit's status shows how it goes on.
    std::optional<BusError> startUnit(const std::string& unit);
    std::optional<BusError> stopUnit(const std::string& unit);
    // The unit's status; a unit that does not exist has the load state "not-found".
    std::optional<BusError> unitStatus(const std::string& unit, UnitStatus& status);

    // Asks the login manager to restart the machine now, without asking anybody for
    // authorisation.
    std::optional<BusError> requestReboot();

private:
    std::optional<BusError> unitJob(const char* method, const std::string& unit);

    sd_bus* m_bus = nullptr;
    std::optional<BusError> m_connectError;
};

} // namespace ravelin
