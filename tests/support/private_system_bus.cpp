/*
 * Runs a dbus-daemon on a socket in a temporary folder, points DBUS_SYSTEM_BUS_ADDRESS at it, and
 * starts python3-dbusmock processes on it that own requested bus names and log their method calls
 * to files in the same folder. The constructor must leave m_running true before serve starts
 * anything. Readiness is found by polling with waitUntil: first for the socket file, then for
 * NameHasOwner answers from the bus. nameHasOwner and call each open a fresh connection through
 * sd_bus_open_system, which follows the variable set in the constructor.
 */
#include "support/private_system_bus.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <systemd/sd-bus.h>
#include <thread>

namespace ravelin {

namespace {

using namespace std::chrono_literals;

// The distribution's interpreter: the one python3-dbusmock is installed for.
constexpr const char* kPython = "/usr/bin/python3";

// The check runs before the deadline test, so a condition that already holds succeeds at once;
// each miss waits 20 ms.
bool waitUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Holds one connection for a scope; if opening fails bus stays null, which
// sd_bus_flush_close_unref accepts.
struct Bus {
    sd_bus* bus = nullptr;
    Bus() {
        if (sd_bus_open_system(&bus) < 0) {
            bus = nullptr;
        }
    }
    ~Bus() { sd_bus_flush_close_unref(bus); }
};

// Asks the bus driver itself; failing to connect, to call or to read the reply all count as not
// owned.
bool nameHasOwner(const std::string& name) {
    Bus connection;
    if (connection.bus == nullptr) {
        return false;
    }
    sd_bus_message* reply = nullptr;
    int owned = 0;
    const int result = sd_bus_call_method(connection.bus, "org.freedesktop.DBus",
                                          "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                          "NameHasOwner", nullptr, &reply, "s", name.c_str());
    if (result >= 0) {
        sd_bus_message_read(reply, "b", &owned);
    }
    // reply stays null when the call failed, and unref accepts null.
    sd_bus_message_unref(reply);
    return owned != 0;
}

} // namespace

PrivateSystemBus::PrivateSystemBus() {
    const std::filesystem::path socket = m_folder.path() / "system_bus_socket";
    m_address = "unix:path=" + socket.string();
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.c_str(), 1);
    // --address replaces the configuration's listening address with the folder's socket, and
    // --nofork keeps the daemon in the started process.
    m_daemon = std::make_unique<ServerProcess>(ServerCommand{
        {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + m_address},
        {},
        m_folder.path() / "dbus-daemon.log",
        {}});
    // Each step is tried only after the one before succeeded: process running, socket present
    // within ten seconds, then the bus driver owning its name.
    m_running = m_daemon->running() &&
                waitUntil([&] { return std::filesystem::exists(socket); }, 10s) &&
                waitUntil([] { return nameHasOwner("org.freedesktop.DBus"); }, 10s);
}

bool PrivateSystemBus::serve(const std::string& busName, const std::string& templateName) {
    if (!m_running) {
        return false;
    }
    // The mock is told the private bus by its own environment as well, and writes its calls to
    // busName.calls through -l.
    m_mocks.push_back(std::make_unique<ServerProcess>(
        ServerCommand{{kPython, "-m", "dbusmock", "--system", "--template", templateName, "-l",
                       logOf(busName).string()},
                      {"DBUS_SYSTEM_BUS_ADDRESS=" + m_address},
                      m_folder.path() / (busName + ".out"),
                      {}}));
    // Owning the name within twenty seconds is the success signal; the process stays in m_mocks
    // either way.
    return waitUntil([&] { return nameHasOwner(busName); }, 20s);
}

std::string PrivateSystemBus::callLog(const std::string& busName) const {
    std::ifstream in(logOf(busName));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<std::string> PrivateSystemBus::call(const std::string& busName,
                                                  const std::string& path,
                                                  const std::string& interface,
                                                  const std::string& method,
                                                  const std::vector<std::string>& arguments) const {
    Bus connection;
    if (connection.bus == nullptr) {
        // Unlike the nullopt of success, a missing connection comes back as the text "no bus".
        return "no bus";
    }
    sd_bus_message* message = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error{}; // all null, like SD_BUS_ERROR_NULL, which is a C compound literal
    int result = sd_bus_message_new_method_call(connection.bus, &message, busName.c_str(),
                                                path.c_str(), interface.c_str(), method.c_str());
    // Once an append fails, the remaining arguments are skipped and the call is never sent.
    for (const std::string& argument : arguments) {
        if (result >= 0) {
            result = sd_bus_message_append_basic(message, 's', argument.c_str());
        }
    }
    if (result >= 0) {
        // A timeout of 0 uses sd-bus's default method call timeout.
        result = sd_bus_call(connection.bus, message, 0, &error, &reply);
    }
    std::optional<std::string> failure;
    if (result < 0) {
        // error is filled only by sd_bus_call, so failures before it fall back to "call failed".
        failure = error.message != nullptr ? error.message : "call failed";
    }
    // Error, reply and message are freed whether or not the call succeeded.
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(message);
    return failure;
}

std::string PrivateSystemBus::serviceManagerTemplate() {
    return std::string(RAVELIN_SOURCE_DIR) + "/tests/support/service_manager_mock.py";
}

// serve and callLog both derive the log file from this path, so they agree on it.
std::filesystem::path PrivateSystemBus::logOf(const std::string& busName) const {
    return m_folder.path() / (busName + ".calls");
}

} // namespace ravelin
