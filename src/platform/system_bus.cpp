/*
 * Wraps one sd-bus connection to the system bus, through functions from the dynamically loaded
 * libsystemd. Every request first returns any connect error. It then makes a method call or
 * property read whose error and reply are released by ErrorGuard and MessageGuard on every return,
 * and failureOf turns a negative result into a BusError. unitStatus first loads the unit to get
 * its object path, then reads its state strings, pending job and load error from that path.
 */
#include "platform/system_bus.h"

#include "platform/systemd_library.h"

#include <cstring>
#include <memory>

namespace ravelin {

namespace {

constexpr const char* kSystemd = "org.freedesktop.systemd1";
constexpr const char* kSystemdPath = "/org/freedesktop/systemd1";
constexpr const char* kSystemdManager = "org.freedesktop.systemd1.Manager";
constexpr const char* kUnitInterface = "org.freedesktop.systemd1.Unit";
constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";

// Replace a conflicting job, like systemctl does.
constexpr const char* kJobMode = "replace";

// The destructor frees whatever the library put into error, on every return path of the caller.
struct ErrorGuard {
    sd_bus_error error{}; // all null, like SD_BUS_ERROR_NULL, which is a C compound literal
    ~ErrorGuard() { loadedSystemd().sd_bus_error_free(&error); }
};

// The destructor unreferences the reply message when the guard leaves scope.
struct MessageGuard {
    sd_bus_message* message = nullptr;
    ~MessageGuard() { loadedSystemd().sd_bus_message_unref(message); }
};

// The failure of a call that returned result (a negative errno value).
BusError failureOf(int result, const sd_bus_error& error) {
    // The bus error's name and message are preferred. Otherwise the name stays empty and the text
    // comes from the errno: a result of -ENOENT gives strerror(ENOENT).
    if (loadedSystemd().sd_bus_error_is_set(&error)) {
        return {error.name, error.message != nullptr ? error.message : ""};
    }
    return {{}, std::strerror(-result)};
}

std::optional<BusError> stringProperty(sd_bus* bus, const std::string& path, const char* name,
                                       std::string& value) {
    ErrorGuard error;
    char* text = nullptr;
    // The library allocates text; it is copied into value and then freed with free. On failure,
    // value is left untouched.
    const int result = loadedSystemd().sd_bus_get_property_string(
        bus, kSystemd, path.c_str(), kUnitInterface, name, &error.error, &text);
    if (result < 0) {
        return failureOf(result, error.error);
    }
    value = text;
    std::free(text);
    return std::nullopt;
}

std::optional<BusError> jobProperty(sd_bus* bus, const std::string& path, std::uint32_t& jobId) {
    ErrorGuard error;
    MessageGuard reply;
    // Job is a struct of the job id and the job's object path; only the id is kept.
    int result = loadedSystemd().sd_bus_get_property(bus, kSystemd, path.c_str(), kUnitInterface,
                                                     "Job", &error.error, &reply.message, "(uo)");
    const char* jobPath = nullptr;
    if (result >= 0) {
        result = loadedSystemd().sd_bus_message_read(reply.message, "(uo)", &jobId, &jobPath);
    }
    // When only the message read failed, the bus error is not set, and failureOf falls back to
    // strerror.
    return result < 0 ? std::optional(failureOf(result, error.error)) : std::nullopt;
}

// The load error a unit carries; none when its name is empty.
std::optional<BusError> loadError(sd_bus* bus, const std::string& path) {
    ErrorGuard error;
    MessageGuard reply;
    const char* name = nullptr;
    const char* text = nullptr;
    // Any failure in reading the property also yields none, so a unit without a readable load
    // error never fails unitStatus.
    if (loadedSystemd().sd_bus_get_property(bus, kSystemd, path.c_str(), kUnitInterface,
                                            "LoadError", &error.error, &reply.message,
                                            "(ss)") < 0 ||
        loadedSystemd().sd_bus_message_read(reply.message, "(ss)", &name, &text) < 0 ||
        name == nullptr || *name == '\0') {
        return std::nullopt;
    }
    return BusError{name, text != nullptr ? text : ""};
}

} // namespace

SystemBus::SystemBus() {
    const SystemdLibrary* library = systemdLibrary();
    if (library == nullptr) {
        m_connectError = BusError{{}, "libsystemd cannot be loaded: " + systemdFailure()};
        return;
    }
    // On failure m_bus is reset to null, so the destructor does not touch it.
    const int result = library->sd_bus_open_system(&m_bus);
    if (result < 0) {
        m_bus = nullptr;
        m_connectError = BusError{{}, std::strerror(-result)};
    }
}

SystemBus::~SystemBus() {
    if (m_bus != nullptr) {
        // The connection is flushed before it is closed, so queued outgoing messages are still
        // sent.
        loadedSystemd().sd_bus_flush_close_unref(m_bus);
    }
}

std::optional<BusError> SystemBus::startUnit(const std::string& unit) {
    return unitJob("StartUnit", unit);
}

std::optional<BusError> SystemBus::stopUnit(const std::string& unit) {
    return unitJob("StopUnit", unit);
}

std::optional<BusError> SystemBus::unitJob(const char* method, const std::string& unit) {
    if (m_connectError) {
        return m_connectError;
    }
    ErrorGuard error;
    MessageGuard reply;
    // The arguments are the unit name and the job mode. The reply is not read; the guard releases
    // it.
    const int result = loadedSystemd().sd_bus_call_method(
        m_bus, kSystemd, kSystemdPath, kSystemdManager, method, &error.error, &reply.message, "ss",
        unit.c_str(), kJobMode);
    return result < 0 ? std::optional(failureOf(result, error.error)) : std::nullopt;
}

std::optional<BusError> SystemBus::unitStatus(const std::string& unit, UnitStatus& status) {
    if (m_connectError) {
        return m_connectError;
    }
    ErrorGuard error;
    MessageGuard reply;
    // Loading reaches units that are installed but not loaded right now, too.
    int result = loadedSystemd().sd_bus_call_method(m_bus, kSystemd, kSystemdPath, kSystemdManager,
                                                    "LoadUnit", &error.error, &reply.message, "s",
                                                    unit.c_str());
    const char* path = nullptr;
    if (result >= 0) {
        // LoadUnit answers with the unit's object path, used for every property read below.
        result = loadedSystemd().sd_bus_message_read(reply.message, "o", &path);
    }
    if (result < 0) {
        return failureOf(result, error.error);
    }
    const std::string unitPath = path;
    // Cleared so that no field keeps a value from an earlier call. A failure partway through
    // leaves later fields empty.
    status = {};
    for (const auto& [name, value] :
         {std::pair{"LoadState", &status.loadState}, std::pair{"ActiveState", &status.activeState},
          std::pair{"SubState", &status.subState}}) {
        // The first of the three states that cannot be read ends the call with its error.
        if (std::optional<BusError> failure = stringProperty(m_bus, unitPath, name, *value)) {
            return failure;
        }
    }
    // Older service managers know no freezer: its state stays empty.
    stringProperty(m_bus, unitPath, "FreezerState", status.freezerState);
    if (std::optional<BusError> failure = jobProperty(m_bus, unitPath, status.jobId)) {
        return failure;
    }
    status.loadError = loadError(m_bus, unitPath);
    return std::nullopt;
}

std::optional<BusError> SystemBus::requestReboot() {
    if (m_connectError) {
        return m_connectError;
    }
    ErrorGuard error;
    MessageGuard reply;
    // False: logind is asked not to prompt anybody for authorisation.
    const int interactive = 0;
    const int result =
        loadedSystemd().sd_bus_call_method(m_bus, kLogind, kLogindPath, kLogindManager, "Reboot",
                                           &error.error, &reply.message, "b", interactive);
    return result < 0 ? std::optional(failureOf(result, error.error)) : std::nullopt;
}

} // namespace ravelin
