/*
 * Runs one job file as a service job. start builds the globals from the folder's parameter file,
 * then the run context and the run. It holds immediate events until requestStart and restores the
 * timers from the shared firing state. Each step advances the run, records new timer slots, and
 * closes a run summary once every token is done and something happened. Flow ends and error boxes
 * gather return codes and errors, the errors under a mutex, until endRun hands them to the log.
 */
#include "service/served_job.h"

#include "core/catalogue.h"
#include "core/object_families.h"
#include "core/parameter_file.h"
#include "core/run_token.h"
#include "core/taskpool.h"
#include "core/variable.h"
#include "objects/events/event_immediate.h"
#include "objects/events/event_timer.h"
#include "platform/cp1252.h"
#include "service/firing_state.h"

#include <algorithm>

namespace ravelin {

// Nobody sits in front of a service: questions answer no, break points are passed and boxes
// answer OK, each leaving a notice; an error box counts as an error of the run.
class ServedJob::Interface final : public UserInterface {
public:
    explicit Interface(ServedJob& job) : m_job(job) {}

    // An error box also counts as an error of the run, so the run ends as failed. Information
    // boxes log at Info, all other kinds at Warning.
    void errorBox(BoxKind kind, std::string_view key,
                  const std::vector<std::string>& params) override {
        std::string text = message(key, params);
        if (kind == BoxKind::Error) {
            m_job.noteError(text);
        }
        notice(kind == BoxKind::Information ? NoticeLevel::Info : NoticeLevel::Warning,
               std::move(text));
    }
    bool questionBox(std::string_view key, const std::vector<std::string>& params) override {
        notice(NoticeLevel::Info,
               cp1252ToUtf8(m_job.m_service.catalogue.text("QUESTIONS", key, params)) +
                   " (answered no)");
        return false;
    }
    void runInfo(const RunInfoLine& line) override {
        // A run that only wrote info lines still counts as touched, so it gets a run summary when
        // it rests.
        m_job.m_runTouched = true;
        m_job.m_service.log.runLine(m_job.m_name, m_job.runId(), line);
    }
    BreakDecision breakPoint(const BreakPointRequest& request) override {
        notice(NoticeLevel::Info, message("CliBreakPointPassed", {request.objectName}));
        return BreakDecision::Continue;
    }
    PopupAnswer popup(const PopupRequest& request) override {
        notice(NoticeLevel::Info, message("CliPopupAnswered", {request.title, request.text}));
        return PopupAnswer::Ok;
    }

private:
    std::string message(std::string_view key, const std::vector<std::string>& params) const {
        return cp1252ToUtf8(m_job.m_service.catalogue.message(key, params));
    }
    void notice(NoticeLevel level, std::string text) {
        m_job.m_service.log.notice(level, m_job.m_name, text);
    }

    ServedJob& m_job;
};

namespace {

// What a file failure says, in UTF-8.
std::string failureText(const FileResult& result, const Catalogue& catalogue) {
    if (result.key.empty()) {
        return "status " + std::to_string(result.status);
    }
    return cp1252ToUtf8(catalogue.message(result.key, result.params));
}

} // namespace

ServedJob::ServedJob(ServiceContext& service, std::filesystem::path file)
    : m_service(service), m_file(std::move(file)), m_name(m_file.stem().string()),
      m_interface(std::make_unique<Interface>(*this)) {
    // The first run's number is taken at construction, and endRun takes the next one. runId
    // therefore stays the same for all lines and the summary of one run.
    m_runNumber = ++m_service.runCounter;
}

ServedJob::~ServedJob() {
    stop();
}

bool ServedJob::start() {
    // stop() ends a previous run, writing its summary if it was busy, so starting again replaces
    // the old run instead of running beside it.
    stop();
    m_problem.clear();
    // The globals come first because the parameter file is loaded into them. The run context
    // refers to them and to the interface, so both are held in members for as long as the run.
    m_globals = std::make_unique<GlobalVariables>(m_service.clock, m_service.identity,
                                                  m_service.environment);
    if (const FileResult params = loadParameterFile(*m_globals, m_file.parent_path());
        !params.ok()) {
        fail("the folder's parameter file cannot be read: " +
             failureText(params, m_service.catalogue));
        return false;
    }
    m_context = std::make_unique<RunContext>(
        RunContext{*m_interface, m_service.catalogue, m_service.clock, *m_globals, nullptr,
                   m_service.wake, m_service.settings,
                   [this](const OBJECT& /*object*/, int returnCode) { noteFlowEnd(returnCode); }});
    m_run = std::make_unique<JobRun>(m_service.kinds, *m_context);
    if (const FileResult loaded = m_run->load(m_file); !loaded.ok()) {
        fail("the job cannot be loaded: " + failureText(loaded, m_service.catalogue));
        return false;
    }
    // Immediate events are held before the run starts, so they wait for requestStart instead of
    // firing at once.
    for (const auto& object : m_run->job().objects()) {
        if (auto* immediate = dynamic_cast<EVENT_IMMEDIATE*>(object.get())) {
            immediate->holdUntilRequested();
        }
    }
    if (!m_run->start(m_service.infoLevel)) {
        fail("an object refused to start the run");
        return false;
    }
    resumeTimers();
    return true;
}

void ServedJob::resumeTimers() {
    // These are pointers into the run's objects; stop clears them before the run is reset.
    m_timers.clear();
    for (const auto& object : m_run->job().objects()) {
        if (auto* timer = dynamic_cast<EVENT_TIMER*>(object.get())) {
            m_timers.push_back(timer);
        }
    }
    if (m_service.firings == nullptr) {
        return;
    }
    const Instant now = m_service.clock.now();
    for (EVENT_TIMER* timer : m_timers) {
        const std::optional<Instant> last = m_service.firings->lastSlot(m_file, timer->name());
        if (!last) {
            continue;
        }
        timer->resumeAfter(*last);
        // With catchUp set, the slot that missedSlot reports for now is made up for.
        if (!m_service.catchUp) {
            continue;
        }
        if (const std::optional<Instant> missed = timer->missedSlot(now)) {
            timer->makeUpFor(*missed);
        }
    }
}

void ServedJob::rememberFirings() {
    if (m_service.firings == nullptr) {
        return;
    }
    for (const EVENT_TIMER* timer : m_timers) {
        const std::optional<Instant>& slot = timer->lastSlot();
        // Only changed slots are recorded. The firing state is therefore marked changed, and
        // saved, only when a timer fired a new slot.
        if (slot && slot != m_service.firings->lastSlot(m_file, timer->name())) {
            m_service.firings->record(m_file, timer->name(), *slot);
        }
    }
}

void ServedJob::fail(std::string problem) {
    m_problem = std::move(problem);
    m_service.log.notice(NoticeLevel::Error, m_name, m_problem);
    // Without a run, the job reports Failed, is never busy and has no due time, until start
    // succeeds.
    m_run.reset();
}

void ServedJob::stop() {
    m_timers.clear();
    if (!m_run) {
        return;
    }
    // busy() is read before end(), so the summary decision reflects the run as it was. A resting
    // run gets no Stopped summary.
    const bool wasBusy = busy();
    m_run->end();
    if (wasBusy) {
        endRun(kOutcomeStopped);
    }
    m_run.reset();
}

std::string ServedJob::runId() const {
    return m_service.instance + "-" + std::to_string(m_runNumber.load());
}

bool ServedJob::step() {
    if (!m_run) {
        return false;
    }
    // Unset after every step in which the run rests, so a run's start is the step in which it
    // becomes busy.
    if (!m_runStart) {
        m_runStart = m_service.clock.now();
    }
    const int progress = m_run->step();
    if (progress != 0 || m_runTouched) {
        rememberFirings(); // a timer that fired wrote a line or started a flow
    }
    // Firings are remembered before this check, so slots fired in the aborting step are still
    // kept. fail's argument reads outOfMemory before fail resets the run.
    if (progress == kEndRun) {
        endRun(kOutcomeAborted);
        fail(m_run->outOfMemory() ? "the run ended for lack of memory" : "the run was aborted");
        return false;
    }
    if (!busy()) {
        if (m_runTouched) {
            // endRun locks m_errorMutex itself, so the lock is released before calling it.
            std::unique_lock lock(m_errorMutex);
            const bool failed = !m_errors.empty();
            lock.unlock();
            endRun(failed ? kOutcomeFailed : kOutcomeOk);
        }
        m_runStart.reset();
    }
    return progress > 0;
}

void ServedJob::noteFlowEnd(int returnCode) {
    m_runTouched = true;
    // Each return code is listed once, in the order first seen; a code without a key is listed as
    // "None".
    std::string key(returnCodeKey(returnCode));
    if (key.empty()) {
        key = "None";
    }
    if (std::find(m_returnCodes.begin(), m_returnCodes.end(), key) == m_returnCodes.end()) {
        m_returnCodes.push_back(key);
    }
    // Error and timeout ends count as errors, which makes the run's outcome failed.
    if (returnCode == returncode::kError || returnCode == returncode::kTimeout) {
        noteError("a flow ended with " + key);
    }
}

void ServedJob::noteError(std::string text) {
    m_runTouched = true;
    const std::scoped_lock lock(m_errorMutex);
    m_errors.push_back(std::move(text));
}

void ServedJob::endRun(std::string_view outcome) {
    RunSummary summary{m_name,
                       runId(),
                       m_runStart.value_or(m_service.clock.now()),
                       m_service.clock.now(),
                       std::string(outcome),
                       std::move(m_returnCodes),
                       {}};
    {
        const std::scoped_lock lock(m_errorMutex);
        summary.errors = std::move(m_errors);
        m_errors.clear();
    }
    m_returnCodes.clear();
    m_lastRun = LastRun{summary.start, summary.end, summary.outcome, summary.returnCodes};
    m_service.log.runEnded(summary);
    m_runTouched = false;
    m_runStart.reset();
    // The number is advanced after the summary, so the next run's lines carry a new id.
    m_runNumber = ++m_service.runCounter;
}

bool ServedJob::busy() const {
    if (!m_run) {
        return false;
    }
    const RunTokenList& tokens = m_run->job().tokens();
    for (std::size_t index = 0; index < tokens.size(); ++index) {
        if (tokens[index].state != TokenState::Done) {
            return true;
        }
    }
    return false;
}

ServedState ServedJob::state() const {
    if (!m_run) {
        return ServedState::Failed;
    }
    return busy() ? ServedState::Running : ServedState::Waiting;
}

std::optional<Instant> ServedJob::nextDue(RunWait* wait) const {
    return m_run ? m_run->nextDue(wait) : std::nullopt;
}

std::optional<Instant> ServedJob::nextFiring() const {
    if (!m_run) {
        return std::nullopt;
    }
    const Instant now = m_service.clock.now();
    std::optional<Instant> earliest;
    for (const auto& object : m_run->job().objects()) {
        const auto* event = dynamic_cast<const EVENT*>(object.get());
        if (event == nullptr || !event->active()) {
            continue;
        }
        if (const std::optional<Instant> next = event->nextFiring(now)) {
            earliest = earliest ? std::min(*earliest, *next) : *next;
        }
    }
    return earliest;
}

// Requests every active immediate event. Returns false when there is no run or no immediate event
// is active.
bool ServedJob::requestStart() {
    bool requested = false;
    if (m_run) {
        for (const auto& object : m_run->job().objects()) {
            auto* immediate = dynamic_cast<EVENT_IMMEDIATE*>(object.get());
            if (immediate != nullptr && immediate->active()) {
                immediate->request();
                requested = true;
            }
        }
    }
    return requested;
}

} // namespace ravelin
