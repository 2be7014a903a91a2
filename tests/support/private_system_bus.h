#pragma once

// A message bus of the test's own that stands in for the system bus, with python3-dbusmock
// serving the service manager and the login manager on it. Creating one points
// DBUS_SYSTEM_BUS_ADDRESS at it for the rest of the process, before anything connects, so that
// no request of a test can reach the machine's real services: without the private bus every
// request fails.

#include "support/server_process.h"
#include "support/temporary_folder.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ravelin {

class PrivateSystemBus {
public:
    PrivateSystemBus();

    // Whether the bus daemon answers.
    bool running() const { return m_running; }

    // Serves busName with a python3-dbusmock template: a stock one by name ("logind") or a
    // file. Method calls are logged to callLog(busName). True once the name is owned.
    bool serve(const std::string& busName, const std::string& templateName);
    // The lines the mock of busName logged, one per method call ("Reboot False").
    std::string callLog(const std::string& busName) const;

    // Calls a method that takes only strings; nullopt on success, else the error's text.
    std::optional<std::string> call(const std::string& busName, const std::string& path,
                                    const std::string& interface, const std::string& method,
                                    const std::vector<std::string>& arguments) const;

    // The service manager template of the tests (tests/support/service_manager_mock.py).
    static std::string serviceManagerTemplate();

private:
    std::filesystem::path logOf(const std::string& busName) const;

    TemporaryFolder m_folder;
    std::string m_address;
    std::unique_ptr<ServerProcess> m_daemon;
    std::vector<std::unique_ptr<ServerProcess>> m_mocks;
    bool m_running = false;
};

} // namespace ravelin
