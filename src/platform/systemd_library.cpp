/*
 * Loads libsystemd at run time and fills a SystemdLibrary with its function pointers.
 * openSystemdLibrary hands openFunctionTable a lookup that names each wanted symbol in turn.
 * systemdLibrary and systemdFailure both call openedOnFirstUse with the same type, opener and file
 * name; one takes the table's address and the other its failure text.
 */
#include "platform/systemd_library.h"

#include "platform/shared_library.h"

namespace ravelin {

namespace {

constexpr const char* kSystemdFile = "libsystemd.so.0";

} // namespace

std::optional<SystemdLibrary> openSystemdLibrary(const char* name, std::string& failure) {
    // The chain stops at the first function that find cannot supply, because && short-circuits.
    // The fields after that one keep their null defaults, and the lookup returns false.
    const auto lookUp = [](SystemdLibrary& library, const auto& find) {
        return find(library.sd_bus_open_system, "sd_bus_open_system") &&
               find(library.sd_bus_flush_close_unref, "sd_bus_flush_close_unref") &&
               find(library.sd_bus_call_method, "sd_bus_call_method") &&
               find(library.sd_bus_get_property, "sd_bus_get_property") &&
               find(library.sd_bus_get_property_string, "sd_bus_get_property_string") &&
               find(library.sd_bus_message_read, "sd_bus_message_read") &&
               find(library.sd_bus_message_unref, "sd_bus_message_unref") &&
               find(library.sd_bus_error_free, "sd_bus_error_free") &&
               find(library.sd_bus_error_is_set, "sd_bus_error_is_set") &&
               find(library.sd_journal_sendv, "sd_journal_sendv") &&
               find(library.sd_journal_open, "sd_journal_open") &&
               find(library.sd_journal_open_directory, "sd_journal_open_directory") &&
               find(library.sd_journal_close, "sd_journal_close") &&
               find(library.sd_journal_add_match, "sd_journal_add_match") &&
               find(library.sd_journal_seek_realtime_usec, "sd_journal_seek_realtime_usec") &&
               find(library.sd_journal_next, "sd_journal_next") &&
               find(library.sd_journal_get_data, "sd_journal_get_data") &&
               find(library.sd_notify, "sd_notify") &&
               find(library.sd_watchdog_enabled, "sd_watchdog_enabled");
    };
    return openFunctionTable<SystemdLibrary>(name, failure, lookUp);
}

const SystemdLibrary* systemdLibrary() {
    return openedOnFirstUse<SystemdLibrary, &openSystemdLibrary>(kSystemdFile).get();
}

const std::string& systemdFailure() {
    return openedOnFirstUse<SystemdLibrary, &openSystemdLibrary>(kSystemdFile).failure;
}

} // namespace ravelin
