#include "core/catalogue.h"
#include "core/clock.h"
#include "core/taskpool.h"
#include "core/user_interface.h"
#include "core/varlist.h"

#include <cstdio>

namespace ravelin {

namespace {

constexpr std::size_t kMaxRunInfoMessage = 1000;
constexpr std::size_t kMaxRunInfoVariables = 1999;

std::string timeText(const DATETIME& now) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    return text;
}

} // namespace

const Clock& TASKPOOL::clock() const {
    static const SystemClock systemClock;
    return m_run ? m_run->clock : systemClock;
}

void TASKPOOL::setInfoLevel(int level) {
    m_infoLevel.store(level, std::memory_order_relaxed);
    setSingleStep(false);
}

void TASKPOOL::logRunInfo(int level, std::string_view key, std::string_view objectName,
                          const VARLIST* store, const std::vector<std::string>& params) const {
    if (!m_run || level > infoLevel()) {
        return;
    }
    RunInfoLine line;
    line.level = level;
    line.time = timeText(m_run->clock.localNow());
    line.objectName = std::string(objectName);
    line.key = std::string(key);
    line.params = params;
    line.message = m_run->catalogue.runInfo(key, params, kMaxRunInfoMessage);
    if (store) {
        line.variables = store->describe(kMaxRunInfoVariables);
    }
    m_run->ui.runInfo(line);
}

} // namespace ravelin
