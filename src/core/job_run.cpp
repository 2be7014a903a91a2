/*
 * Drives a job on the engine and rests between steps on a StopSignal. The signal is an eventfd
 * counter: set() and wake() write to it, and waitFor() polls it together with the descriptors the
 * running objects wait on. runUntil steps while tokens make progress. It then takes a rest from
 * the engine's next due moment, at most kLongestRest, and waits in ppoll until the rest passes, a
 * descriptor becomes ready, a wake arrives or the stop is set. The stop flag is checked before
 * every step, so a job that never rests can still be stopped.
 */
#include "core/job_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace ravelin {

// In non-blocking mode a write to a full counter or a read with nothing pending returns at once
// rather than blocking; close-on-exec keeps the descriptor out of child processes.
StopSignal::StopSignal() : m_descriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_descriptor < 0) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
}

StopSignal::~StopSignal() {
    ::close(m_descriptor);
}

void StopSignal::set() noexcept {
    // The flag is stored before the wake is written, so a loop woken by the write finds it set
    // when it checks isSet() after ppoll.
    m_set.store(true, std::memory_order_relaxed);
    wake();
}

void StopSignal::wake() noexcept {
    const std::uint64_t one = 1;
    // Fails only when the counter is full, and then a wake is pending anyway.
    [[maybe_unused]] const ssize_t written = ::write(m_descriptor, &one, sizeof one);
}

bool StopSignal::waitFor(std::chrono::nanoseconds timeout, const std::vector<pollfd>& also) {
    if (isSet()) {
        return true;
    }
    using namespace std::chrono;
    if (m_deadline != kNoDeadline) {
        // A deadline shortens the rest to the time left, which can be negative; clamping to zero
        // then makes ppoll return at once, and isSet() reports the passed deadline.
        timeout = std::min(timeout, duration_cast<nanoseconds>(m_deadline - steady_clock::now()));
    }
    const nanoseconds rest = std::max(timeout, nanoseconds(0));
    const seconds whole = duration_cast<seconds>(rest);
    // ppoll needs whole seconds and nanoseconds: a rest of 1.5 s becomes 1 s and 500000000 ns.
    const timespec limit{static_cast<std::time_t>(whole.count()),
                         static_cast<long>((rest - whole).count())};
    // The signal's own descriptor always comes first, so front() below is its poll result.
    m_polled.assign(1, pollfd{m_descriptor, POLLIN, 0});
    m_polled.insert(m_polled.end(), also.begin(), also.end());
    // An interruption by a signal ends the rest early, which is harmless.
    ::ppoll(m_polled.data(), m_polled.size(), &limit, nullptr);
    // Most rests end on a descriptor of the run or the time: no wake to take in then.
    if (m_polled.front().revents != 0) {
        // Reading the eventfd resets its counter and so uses up every wake written so far;
        // non-blocking mode keeps the read from stalling.
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(m_descriptor, &count, sizeof count);
    }
    return isSet();
}

JobRun::JobRun(const KindTable& kinds, RunContext& context)
    : m_context(context), m_job(kinds), m_engine(m_job) {
    // The job stays attached to the context until the destructor, which detaches it only after
    // end() has run.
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

std::chrono::nanoseconds JobRun::restTime(RunWait& wait) const {
    using std::chrono::nanoseconds;
    const std::optional<Instant> due = m_engine.nextDue(&wait);
    // Without a due moment the rest is the full kLongestRest. A due moment 90 s ahead still rests
    // only 30 s, and one already past rests 0.
    const nanoseconds rest = due ? m_context.clock.timeUntil(*due) : nanoseconds(kLongestRest);
    return std::clamp<nanoseconds>(wait.limit(rest), nanoseconds(0), kLongestRest);
}

int JobRun::step() {
    return m_paused ? 0 : m_engine.step();
}

void JobRun::end() {
    m_engine.end();
}

RunEnd JobRun::runUntil(StopSignal& stop, const std::function<bool()>& finished,
                        const std::function<void()>& resting) {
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
        // finished is asked only after a step that made no progress.
        if (finished && finished()) {
            return RunEnd::Finished;
        }
        // The wait is cleared before each rest so that no descriptor from an earlier rest is
        // polled again.
        m_wait.clear();
        const std::chrono::nanoseconds rest = restTime(m_wait);
        if (resting) {
            resting();
        }
        if (stop.waitFor(rest, m_wait.descriptors)) {
            return RunEnd::Stopped;
        }
    }
}

std::string formatElapsed(std::chrono::seconds elapsed) {
    const long long total = elapsed.count() < 0 ? 0 : elapsed.count();
    char text[16];
    // Whole days wrap away: 90061 s (1 day, 1 h, 1 min and 1 s) gives "01:01:01", and a negative
    // time prints as "00:00:00".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600 % 24, total / 60 % 60,
                  total % 60);
    return text;
}

} // namespace ravelin
