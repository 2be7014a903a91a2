#include "core/catalogue.h"
#include "core/clock.h"
#include "core/local_time.h"
#include "core/taskpool.h"
#include "core/user_interface.h"
#include "core/varlist.h"

#include <cstdio>
#include <utility>

namespace ravelin {

namespace {

constexpr std::size_t kMaxRunInfoMessage = 1000;
constexpr std::size_t kMaxRunInfoVariables = 1999;

// "HH:MM:SS", written by hand for the clock's readings, as every run line asks for it.
std::string timeText(const DATETIME& now) {
    const auto twoDigits = [](int value) { return value >= 0 && value <= 99; };
    if (!twoDigits(now.hour) || !twoDigits(now.minute) || !twoDigits(now.second)) {
        char text[40];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour, now.minute, now.second);
        return text;
    }
    std::string text = "00:00:00";
    const auto put = [&text](std::size_t at, int value) {
        text[at] = static_cast<char>('0' + value / 10);
        text[at + 1] = static_cast<char>('0' + value % 10);
    };
    put(0, now.hour);
    put(3, now.minute);
    put(6, now.second);
    return text;
}

// The time of a run line. A run writes many lines in one second; they show the text of the
// line before on the same thread instead of converting the time again.
const std::string& lineTime(const Clock& clock) {
    thread_local Instant shownAt{};
    thread_local std::string shown;
    const Instant now = clock.now();
    if (shown.empty() || now != shownAt) {
        shown = timeText(localTimeAt(now));
        shownAt = now;
    }
    return shown;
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
                          const VARLIST* store, std::vector<std::string> params) const {
    if (!m_run || level > infoLevel()) {
        return;
    }
    RunInfoLine line;
    line.level = level;
    line.time = lineTime(m_run->clock);
    line.objectName = std::string(objectName);
    line.key = std::string(key);
    line.message = m_run->catalogue.runInfo(key, params, kMaxRunInfoMessage);
    line.params = std::move(params);
    if (store) {
        line.variables = store->describe(kMaxRunInfoVariables);
    }
    m_run->ui.runInfo(line);
}

} // namespace ravelin
