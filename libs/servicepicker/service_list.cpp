/*
 * Builds the service list from systemd over the system D-Bus. ListUnits supplies the loaded units
 * with their descriptions, and ListUnitFiles adds the service files that are not loaded; for
 * those, the description is read from the file itself. Both results are merged in a QMap keyed by
 * unit name, so each unit appears once and a loaded unit's description wins. The list is then
 * sorted by display name. Bus owns the connection, the last reply and the error; each call
 * releases the previous reply, so a reply pointer stays valid only until the next call or until
 * the Bus is destroyed.
 */
#include "servicepicker/service_list.h"

#include "servicepicker/picker_strings.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <cstring>
#include <systemd/sd-bus.h>

namespace ravelin::servicepicker {

namespace {

constexpr const char* kSystemd = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManager = "org.freedesktop.systemd1.Manager";
constexpr const char* kUnit = "org.freedesktop.systemd1.Unit";
constexpr const char* kServiceSuffix = ".service";

class Bus {
public:
    // sd_bus_open_system returns a negative errno on failure. That value stays in m_result for
    // open() and failureText().
    Bus() : m_result(sd_bus_open_system(&m_bus)) {}
    ~Bus() {
        sd_bus_error_free(&m_error);
        sd_bus_message_unref(m_reply);
        sd_bus_flush_close_unref(m_bus);
    }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    bool open() const { return m_result >= 0; }
    // The reply of a manager method without arguments; null on failure.
    sd_bus_message* call(const char* method) {
        // The previous reply is released here, so a pointer returned by an earlier call must no
        // longer be used.
        sd_bus_message_unref(std::exchange(m_reply, nullptr));
        m_result = sd_bus_call_method(m_bus, kSystemd, kManagerPath, kManager, method, &m_error,
                                      &m_reply, "");
        return m_result >= 0 ? m_reply : nullptr;
    }
    sd_bus* get() const { return m_bus; }
    QString failureText() const {
        if (sd_bus_error_is_set(&m_error) && m_error.message != nullptr) {
            return QString::fromUtf8(m_error.message);
        }
        // sd-bus reports failures as negative errno values, so negating m_result gives the code
        // that strerror describes.
        return QString::fromUtf8(std::strerror(-m_result));
    }

private:
    sd_bus* m_bus = nullptr;
    int m_result = 0;
    sd_bus_error m_error{}; // all null, like SD_BUS_ERROR_NULL, which is a C compound literal
    sd_bus_message* m_reply = nullptr;
};

bool isListedService(const QString& name) {
    return name.endsWith(QLatin1String(kServiceSuffix)) &&
           !name.endsWith(QLatin1String("@.service"));
}

// Reads the loaded units: name to description.
bool readLoadedUnits(sd_bus_message* reply, QMap<QString, QString>& services) {
    // Each ListUnits entry is a struct of ten fields, and only the name and the description are
    // kept. The uint32 job id still needs a target of matching type.
    if (sd_bus_message_enter_container(reply, 'a', "(ssssssouso)") < 0) {
        return false;
    }
    const char* name = nullptr;
    const char* description = nullptr;
    const char* ignored = nullptr;
    std::uint32_t jobId = 0;
    // sd_bus_message_read returns a value greater than 0 for each struct and 0 at the end of the
    // array, which ends the loop.
    while (sd_bus_message_read(reply, "(ssssssouso)", &name, &description, &ignored, &ignored,
                               &ignored, &ignored, &ignored, &jobId, &ignored, &ignored) > 0) {
        const QString unit = QString::fromUtf8(name);
        if (isListedService(unit)) {
            services.insert(unit, QString::fromUtf8(description));
        }
    }
    return sd_bus_message_exit_container(reply) >= 0;
}

// The Description= line of a unit file; empty when there is none.
QString descriptionInFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    // At most 200 lines of up to 4096 bytes each are read. A longer line is read in pieces, each
    // counted as one line. The first line that starts with "Description=" after trimming wins, in
    // whichever section it stands.
    constexpr qint64 kMaxLine = 4096;
    for (int lines = 0; lines < 200 && !file.atEnd(); ++lines) {
        const QString line = QString::fromUtf8(file.readLine(kMaxLine)).trimmed();
        if (line.startsWith(QLatin1String("Description="))) {
            return line.mid(static_cast<int>(std::strlen("Description="))).trimmed();
        }
    }
    return {};
}

// Adds the service unit files that are not loaded.
bool readUnitFiles(sd_bus_message* reply, QMap<QString, QString>& services) {
    if (sd_bus_message_enter_container(reply, 'a', "(ss)") < 0) {
        return false;
    }
    const char* path = nullptr;
    const char* state = nullptr;
    // Each entry is a file path and its enablement state; the state is not used.
    while (sd_bus_message_read(reply, "(ss)", &path, &state) > 0) {
        const QString file = QString::fromUtf8(path);
        const QString unit = QFileInfo(file).fileName();
        // The file is read only for units that ListUnits did not report, so loaded units keep
        // their description from the bus.
        if (isListedService(unit) && !services.contains(unit)) {
            services.insert(unit, descriptionInFile(file));
        }
    }
    return sd_bus_message_exit_container(reply) >= 0;
}

} // namespace

ServiceListing listServices() {
    ServiceListing listing;
    Bus bus;
    if (!bus.open()) {
        listing.failure = kCannotOpenManager;
        listing.failureText = bus.failureText();
        return listing;
    }
    QMap<QString, QString> services;
    sd_bus_message* reply = bus.call("ListUnits");
    // The calls short-circuit: ListUnitFiles is made only after the ListUnits reply has been
    // parsed. Reassigning reply is required because that call releases the first reply.
    const bool listed = reply != nullptr && readLoadedUnits(reply, services) &&
                        (reply = bus.call("ListUnitFiles")) != nullptr &&
                        readUnitFiles(reply, services);
    if (!listed) {
        listing.failure = kListingRefused;
        listing.failureText = bus.failureText();
        return listing;
    }
    for (auto it = services.cbegin(); it != services.cend(); ++it) {
        // A unit with an empty description is shown under its unit name.
        listing.services.push_back({it.key(), it.value().isEmpty() ? it.key() : it.value()});
    }
    // A stable sort keeps equal display names in the map's unit-name order. For example, two units
    // both described as "Backup" stay sorted by unit name.
    std::stable_sort(listing.services.begin(), listing.services.end(),
                     [](const ServiceEntry& a, const ServiceEntry& b) {
                         return a.displayName.compare(b.displayName, Qt::CaseInsensitive) < 0;
                     });
    return listing;
}

QString serviceDescription(const QString& name) {
    Bus bus;
    if (!bus.open()) {
        return {};
    }
    sd_bus_error error{}; // all null, like SD_BUS_ERROR_NULL, which is a C compound literal
    sd_bus_message* reply = nullptr;
    const char* path = nullptr;
    const QByteArray unit = name.toUtf8();
    // LoadUnit returns the unit's object path and also works for units that are not loaded at the
    // moment.
    int result = sd_bus_call_method(bus.get(), kSystemd, kManagerPath, kManager, "LoadUnit", &error,
                                    &reply, "s", unit.constData());
    if (result >= 0) {
        result = sd_bus_message_read(reply, "o", &path);
    }
    QStringList lines;
    if (result >= 0) {
        const QByteArray unitPath(path);
        // Each property that can be read and is non-empty adds one line, in this order. If neither
        // can be read, the result is empty.
        for (const char* property : {"Description", "FragmentPath"}) {
            char* text = nullptr;
            if (sd_bus_get_property_string(bus.get(), kSystemd, unitPath.constData(), kUnit,
                                           property, nullptr, &text) >= 0 &&
                text != nullptr && *text != '\0') {
                lines << QString::fromUtf8(text);
            }
            // sd_bus_get_property_string allocates the text with malloc, so it is freed here; free
            // on null does nothing.
            std::free(text);
        }
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return lines.join(QLatin1Char('\n'));
}

} // namespace ravelin::servicepicker
