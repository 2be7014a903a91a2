#pragma once

// The machine's services as the service manager knows them: the units of type service that are
// loaded, and the service unit files that are not. Templates ("name@.service") are left out:
// only their instances can be started.

#include <QString>
#include <vector>

namespace ravelin::servicepicker {

struct ServiceEntry {
    QString name;        // the unit name, e.g. "ssh.service"
    QString displayName; // its description; the name when it has none
};

struct ServiceListing {
    std::vector<ServiceEntry> services; // sorted by display name, letter case aside
    // Set when the list could not be read: which step failed (the string numbers 1392 or 1393)
    // and the system's text.
    int failure = 0;
    QString failureText;
};

ServiceListing listServices();

// The description of a service: its title, its unit file and its documentation, one per line.
// Empty when the service manager cannot tell it.
QString serviceDescription(const QString& name);

} // namespace ravelin::servicepicker
