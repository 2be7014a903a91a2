/*
 * Two NetReporter implementations pass a connection's error boxes, log lines and tracing question
 * on to the right place. WorkerNetReporter goes through its WorkerContext and reaches the run's
 * user interface via withRun. ObjectNetReporter asks the object's job for its run context and logs
 * through the object with the token's store. Two helpers read machine-wide settings of the run and
 * give an empty or false result when it has no settings store.
 */
#include "objects/net/net_reporters.h"

#include "core/object.h"
#include "core/run_context.h"
#include "core/taskpool.h"
#include "core/user_interface.h"
#include "core/worker_action.h"
#include "platform/settings_store.h"

namespace ravelin {

void WorkerNetReporter::errorBox(std::string_view key, const std::vector<std::string>& params) {
    m_context.withRun(
        [&](const OBJECT&, RunContext& run) { run.ui.errorBox(BoxKind::Error, key, params); });
}

void WorkerNetReporter::line(int level, std::string_view key,
                             const std::vector<std::string>& params) {
    m_context.log(level, key, params);
}

bool WorkerNetReporter::tracing() const {
    return m_context.wantsLines(4);
}

void ObjectNetReporter::errorBox(std::string_view key, const std::vector<std::string>& params) {
    // Outside a run there is no run context, and the box is dropped without any report.
    if (RunContext* run = m_object.job().runContext()) {
        run->ui.errorBox(BoxKind::Error, key, params);
    }
}

void ObjectNetReporter::line(int level, std::string_view key,
                             const std::vector<std::string>& params) {
    m_object.log(level, key, m_store, params);
}

bool ObjectNetReporter::tracing() const {
    // Tracing is on at info level 4 and above, and also at lower levels whenever a protocol file
    // is open.
    return m_object.job().infoLevel() >= 4 || m_object.protocolFileOpen();
}

std::string machineSetting(const RunContext& run, std::string_view subKey, std::string_view name) {
    return run.settings != nullptr ? run.settings->readString(subKey, name, "", Hive::Machine)
                                   : std::string();
}

bool plainLoginAllowed(const RunContext& run) {
    // Only an exact 1 allows plain logins; a missing value reads as the default 0.
    return run.settings != nullptr &&
           run.settings->readLong("Mailserver", "AllowPlainAuth", 0, Hive::Machine) == 1;
}

} // namespace ravelin
