#pragma once

// libsystemd, opened the first time one of its functions is wanted. A job run from the command
// line never speaks to the bus, the service manager or the journal, and loading the library
// together with the six it needs was about a third of what a start of the program cost beyond
// a bare libcurl client.

// Without this, sd_journal_sendv is a macro that adds the caller's source location.
#define SD_JOURNAL_SUPPRESS_LOCATION
#include <optional>
#include <string>
#include <systemd/sd-bus.h>
#include <systemd/sd-daemon.h>
#include <systemd/sd-journal.h>

namespace ravelin {

// The functions the programs call, by their own names.
struct SystemdLibrary {
    decltype(&::sd_bus_open_system) sd_bus_open_system = nullptr;
    decltype(&::sd_bus_flush_close_unref) sd_bus_flush_close_unref = nullptr;
    decltype(&::sd_bus_call_method) sd_bus_call_method = nullptr;
    decltype(&::sd_bus_get_property) sd_bus_get_property = nullptr;
    decltype(&::sd_bus_get_property_string) sd_bus_get_property_string = nullptr;
    decltype(&::sd_bus_message_read) sd_bus_message_read = nullptr;
    decltype(&::sd_bus_message_unref) sd_bus_message_unref = nullptr;
    decltype(&::sd_bus_error_free) sd_bus_error_free = nullptr;
    decltype(&::sd_bus_error_is_set) sd_bus_error_is_set = nullptr;
    decltype(&::sd_journal_sendv) sd_journal_sendv = nullptr;
    decltype(&::sd_journal_open) sd_journal_open = nullptr;
    decltype(&::sd_journal_open_directory) sd_journal_open_directory = nullptr;
    decltype(&::sd_journal_close) sd_journal_close = nullptr;
    decltype(&::sd_journal_add_match) sd_journal_add_match = nullptr;
    decltype(&::sd_journal_seek_realtime_usec) sd_journal_seek_realtime_usec = nullptr;
    decltype(&::sd_journal_next) sd_journal_next = nullptr;
    decltype(&::sd_journal_get_data) sd_journal_get_data = nullptr;
    decltype(&::sd_notify) sd_notify = nullptr;
    decltype(&::sd_watchdog_enabled) sd_watchdog_enabled = nullptr;
};

// Opens the library file name and looks up every function; nothing, with the reason in failure,
// when the file cannot be opened or lacks one of them.
std::optional<SystemdLibrary> openSystemdLibrary(const char* name, std::string& failure);

// The machine's libsystemd, opened on the first call; null when it cannot be (see
// systemdFailure).
const SystemdLibrary* systemdLibrary();
// Why systemdLibrary() gives null; empty otherwise.
const std::string& systemdFailure();
// The loaded library, for code that runs only once systemdLibrary() has given one (a bus or a
// journal is open only then).
inline const SystemdLibrary& loadedSystemd() {
    return *systemdLibrary();
}

} // namespace ravelin
