/*
 * Builds the Sys and Env stores that live as long as the program, and routes prefixed names to the
 * Sys, Env or Par store. The constructor fills Sys from one reading of the clock's local time and
 * from the given identity. It then fills Env from "NAME=value" entries converted from UTF-8 to
 * Windows-1252; nothing here fills Par. Each store is built with a pointer back to this object,
 * which is why the object cannot be copied. Two free helpers read the process environment and the
 * host name for the caller to pass in.
 */
#include "core/global_variables.h"

#include "platform/cp1252.h"
#include "xml/xml_document.h"

#include <array>
#include <unistd.h>

// The environment array of the C runtime, ended by a null pointer; only processEnvironment() reads
// it.
extern char** environ;

namespace ravelin {

namespace {

// One computed Sys variable: the name, system code and width that are set on the variable before
// it is recomputed from the current time.
struct SysEntry {
    const char* name;
    int systemCode;
    int width;
};

// The computed variables in the order the store lists them.
constexpr std::array<SysEntry, 11> kComputed = {{
    {"Sys.Date.Day", 1, 2},
    {"Sys.Date.Month", 2, 2},
    {"Sys.Date.Year", 3, 4},
    {"Sys.Time.Hour", 4, 2},
    {"Sys.Time.Minute", 5, 2},
    {"Sys.Time.Second", 6, 2},
    {"Sys.Date.YYYYMMDD", 7, 10},
    {"Sys.Date.HHMMSS", 8, 8},
    {"Sys.Tomorrow.Day", 9, 2},
    {"Sys.Tomorrow.Month", 10, 2},
    {"Sys.Tomorrow.Year", 11, 4},
}};

// A variable whose text form is value; every fixed Sys value and every Env entry is made this way.
VARIABLE textVariable(std::string name, std::string_view value) {
    VARIABLE variable(std::move(name));
    variable.setText(value);
    return variable;
}

} // namespace

GlobalVariables::GlobalVariables(const Clock& clock, const SystemIdentity& identity,
                                 const std::vector<std::string>& environment)
    : m_clock(&clock), m_sys(this), m_env(this), m_par(this) {
    fillSys(identity);
    fillEnv(environment);
}

void GlobalVariables::fillSys(const SystemIdentity& identity) {
    // All computed entries share this one reading of the time, so day, month and year agree with
    // each other even if midnight passes during the loop.
    const DATETIME now = m_clock->localNow();
    for (const SysEntry& entry : kComputed) {
        VARIABLE variable(entry.name);
        variable.setSystemCode(entry.systemCode);
        variable.setWidth(entry.width);
        variable.recompute(now);
        m_sys.append(std::move(variable));
    }
    m_sys.append(textVariable("Sys.Computer.Name", identity.computerName));
    m_sys.append(textVariable("Sys.Version", identity.version));
    m_sys.append(textVariable("Sys.Service.Name", identity.serviceName));
    m_sys.append(textVariable("Sys.Service.DisplayName", identity.serviceDisplayName));
}

void GlobalVariables::fillEnv(const std::vector<std::string>& environment) {
    for (const std::string& entry : environment) {
        // An entry without "=" yields npos, so substr keeps the whole entry as the name and the
        // value stays empty: "FOO" becomes "Env.FOO" with an empty text.
        const std::size_t equals = entry.find('=');
        const std::string name = utf8ToCp1252(std::string_view(entry).substr(0, equals));
        // Entries with a blank name, such as "=value", add no variable.
        if (xmlIsBlank(name)) {
            continue;
        }
        const std::string value = equals == std::string::npos
                                      ? std::string()
                                      : utf8ToCp1252(std::string_view(entry).substr(equals + 1));
        std::string fullName = "Env." + name;
        // The cut counts the four characters of "Env.", so at most 195 characters of the
        // environment name survive; the value is cut to kMaxEnvValue separately.
        fullName.resize(std::min(fullName.size(), kMaxEnvName));
        m_env.append(
            textVariable(std::move(fullName), std::string_view(value).substr(0, kMaxEnvValue)));
    }
}

VARLIST* GlobalVariables::storeFor(std::string_view name) {
    // The non-const overload reuses the const lookup; casting the constness away is sound because
    // the object itself is non-const here.
    return const_cast<VARLIST*>(std::as_const(*this).storeFor(name));
}

const VARLIST* GlobalVariables::storeFor(std::string_view name) const {
    // Only names with a global prefix are routed. The first letter then picks the store regardless
    // of case, and any prefixed name that starts with neither S nor E goes to Par.
    if (!hasGlobalPrefix(name)) {
        return nullptr;
    }
    switch (name.front()) {
    case 'S':
    case 's':
        return &m_sys;
    case 'E':
    case 'e':
        return &m_env;
    default:
        return &m_par;
    }
}

std::vector<std::string> processEnvironment() {
    std::vector<std::string> entries;
    // Stops at the terminating null pointer; a null environ yields no entries.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
    return entries;
}

std::string localComputerName() {
    std::array<char, 256> buffer{};
    // The buffer starts zeroed and gethostname is given one byte less than its size, so the last
    // byte stays zero and the name is terminated even when it is truncated.
    if (gethostname(buffer.data(), buffer.size() - 1) != 0) {
        return {};
    }
    return utf8ToCp1252(buffer.data());
}

} // namespace ravelin
