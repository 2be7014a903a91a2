/*
 * Talks to systemd through sd_notify when libsystemd is loaded. The constructor reads the watchdog
 * interval once. ready() and status() keep the last status text, so an unchanged text is not sent
 * again. keepAlive() sends WATCHDOG=1 only after a quarter of the interval has passed since
 * ready() or the last ping.
 */
#include "service/service_manager.h"

#include "platform/systemd_library.h"

namespace ravelin {

namespace {

// Tells the service manager state; without the library there is none to tell.
void notify(const std::string& state) {
    if (const SystemdLibrary* library = systemdLibrary()) {
        library->sd_notify(0, state.c_str());
    }
}

} // namespace

ServiceManagerLink::ServiceManagerLink() {
    const SystemdLibrary* library = systemdLibrary();
    std::uint64_t interval = 0;
    // A disabled watchdog or an interval of 0 leaves m_watchdog empty, and then keepAlive and
    // longestRest do nothing.
    if (library != nullptr && library->sd_watchdog_enabled(0, &interval) > 0 && interval > 0) {
        m_watchdog = std::chrono::microseconds(interval);
    }
}

void ServiceManagerLink::ready(std::string_view status) {
    m_status = std::string(status);
    notify("READY=1\nSTATUS=" + m_status);
    m_lastKeepAlive = std::chrono::steady_clock::now();
}

void ServiceManagerLink::reloading() {
    notify("RELOADING=1");
}

void ServiceManagerLink::stopping() {
    notify("STOPPING=1");
}

void ServiceManagerLink::status(const std::string& text) {
    if (text != m_status) {
        m_status = text;
        notify("STATUS=" + m_status);
    }
}

void ServiceManagerLink::keepAlive() {
    if (!m_watchdog) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // With a 20 s watchdog a ping goes out at most every 5 s, and longestRest() returns the same 5
    // s as the loop's longest rest.
    if (now - m_lastKeepAlive >= *m_watchdog / 4) {
        notify("WATCHDOG=1");
        m_lastKeepAlive = now;
    }
}

std::optional<std::chrono::nanoseconds> ServiceManagerLink::longestRest() const {
    if (!m_watchdog) {
        return std::nullopt;
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(*m_watchdog / 4);
}

} // namespace ravelin
