#include "core/job_run.h"

#include <cstdio>

namespace ravelin {

void StopSignal::set() {
    {
        const std::lock_guard lock(m_mutex);
        m_set.store(true, std::memory_order_relaxed);
    }
    m_wakeUp.notify_all();
}

void StopSignal::wake() {
    {
        const std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_wakeUp.notify_all();
}

bool StopSignal::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_wakeUp.wait_for(lock, timeout, [this] { return isSet() || m_woken; });
    m_woken = false;
    return isSet();
}

JobRun::JobRun(const KindTable& kinds, RunContext& context)
    : m_context(context), m_job(kinds), m_engine(m_job) {
    m_job.attachRun(&context);
}

JobRun::~JobRun() {
    end();
    m_job.attachRun(nullptr);
}

FileResult JobRun::load(const std::filesystem::path& path) {
    return loadJobFile(m_job, path);
}

bool JobRun::start(int infoLevel) {
    m_job.setInfoLevel(infoLevel);
    m_startTime = m_context.clock.localNow();
    m_paused = false;
    return m_engine.prepare();
}

int JobRun::step() {
    return m_paused ? 0 : m_engine.step();
}

void JobRun::end() {
    m_engine.end();
}

RunEnd JobRun::runUntil(StopSignal& stop, const std::function<bool()>& finished) {
    while (true) {
        // Checked on busy steps too: a flow that never rests must not make the run unstoppable.
        if (stop.isSet()) {
            return RunEnd::Stopped;
        }
        const int progress = step();
        if (progress == kEndRun) {
            return RunEnd::Aborted;
        }
        if (progress > 0) {
            continue;
        }
        if (finished && finished()) {
            return RunEnd::Finished;
        }
        if (stop.waitFor(kIdleWait)) {
            return RunEnd::Stopped;
        }
    }
}

std::string formatElapsed(std::chrono::seconds elapsed) {
    const long long total = elapsed.count() < 0 ? 0 : elapsed.count();
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600 % 24, total / 60 % 60,
                  total % 60);
    return text;
}

} // namespace ravelin
