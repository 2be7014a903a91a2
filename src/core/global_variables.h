#pragma once

// The three stores that live as long as the program: Sys (date and time, computer, version,
// service names), Env (the process environment) and Par (the parameters of the job's folder).
// Every token store points here so that "Sys.", "Env." and "Par." names resolve in them.

#include "core/clock.h"
#include "core/varlist.h"

#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

// The fixed values of the Sys store, gathered by the program at start.
struct SystemIdentity {
    std::string computerName;       // Windows-1252; empty when unknown
    std::string version;            // "major.minor.patch"
    std::string serviceName;        // branding value "ServiceName"
    std::string serviceDisplayName; // branding value "ServiceDisplayName"
};

// Limits of the Env store.
inline constexpr std::size_t kMaxEnvName = 199;  // "Env." and the name together
inline constexpr std::size_t kMaxEnvValue = 999; // longer values are cut

class GlobalVariables {
public:
    // environment holds "NAME=value" entries in UTF-8, as the process has them. The clock must
    // outlive this object.
    GlobalVariables(const Clock& clock, const SystemIdentity& identity,
                    const std::vector<std::string>& environment);
    // The stores point back here, so the object stays where it was made.
    GlobalVariables(const GlobalVariables&) = delete;
    GlobalVariables& operator=(const GlobalVariables&) = delete;

    const Clock& clock() const { return *m_clock; }

    VARLIST& sys() { return m_sys; }
    const VARLIST& sys() const { return m_sys; }
    VARLIST& env() { return m_env; }
    const VARLIST& env() const { return m_env; }
    VARLIST& par() { return m_par; }
    const VARLIST& par() const { return m_par; }

    // The store a "Sys.", "Env." or "Par." name belongs to; null for any other name.
    VARLIST* storeFor(std::string_view name);
    const VARLIST* storeFor(std::string_view name) const;

    // A fresh token store that sees these globals.
    VARLIST makeStore() { return VARLIST(this); }

private:
    void fillSys(const SystemIdentity& identity);
    void fillEnv(const std::vector<std::string>& environment);

    const Clock* m_clock;
    VARLIST m_sys;
    VARLIST m_env;
    VARLIST m_par;
};

// The entries of this process's environment ("NAME=value", UTF-8) in their order.
std::vector<std::string> processEnvironment();
// The host name in Windows-1252; empty when it cannot be read.
std::string localComputerName();

} // namespace ravelin
