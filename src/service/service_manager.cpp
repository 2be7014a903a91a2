#include "service/service_manager.h"

#include <systemd/sd-daemon.h>

namespace ravelin {

ServiceManagerLink::ServiceManagerLink() {
    std::uint64_t interval = 0;
    if (::sd_watchdog_enabled(0, &interval) > 0 && interval > 0) {
        m_watchdog = std::chrono::microseconds(interval);
    }
}

void ServiceManagerLink::ready(std::string_view status) {
    m_status = std::string(status);
    ::sd_notifyf(0, "READY=1\nSTATUS=%s", m_status.c_str());
    m_lastKeepAlive = std::chrono::steady_clock::now();
}

void ServiceManagerLink::reloading() {
    ::sd_notify(0, "RELOADING=1");
}

void ServiceManagerLink::stopping() {
    ::sd_notify(0, "STOPPING=1");
}

void ServiceManagerLink::status(const std::string& text) {
    if (text != m_status) {
        m_status = text;
        ::sd_notifyf(0, "STATUS=%s", m_status.c_str());
    }
}

void ServiceManagerLink::keepAlive() {
    if (!m_watchdog) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastKeepAlive >= *m_watchdog / 4) {
        ::sd_notify(0, "WATCHDOG=1");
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
