#pragma once

// What the job service tells the service manager that started it (systemd, Type=notify): that
// it is ready, what it is doing, and that it is alive (the watchdog). Without a manager
// (NOTIFY_SOCKET unset) every call does nothing.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace ravelin {

class ServiceManagerLink {
public:
    ServiceManagerLink();

    void ready(std::string_view status);
    void reloading();
    void stopping();
    // Sends the status text when it differs from the last one sent.
    void status(const std::string& text);
    // Tells the watchdog the service is alive, at most twice per watchdog interval.
    void keepAlive();
    // How long the loop may rest so that keepAlive() is called in time; nullopt without a
    // watchdog.
    std::optional<std::chrono::nanoseconds> longestRest() const;

private:
    std::optional<std::chrono::microseconds> m_watchdog;
    std::chrono::steady_clock::time_point m_lastKeepAlive;
    std::string m_status;
};

} // namespace ravelin
