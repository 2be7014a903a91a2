/*
 * Runs one job's flow. prepare indexes the objects, links and active events and prepares every
 * object, step polls the events and then sweeps the job's token list once, and end undoes both.
 * The per-object records in m_runs (busy, pending count, refused flag) link startPending,
 * checkStarted, appendToken and refuse: an object runs one token at a time, and a pass stops early
 * once every remaining token waits behind a refused object. idle and nextDue tell a driving loop
 * whether to end or how long to rest, using cached event forecasts.
 */
#include "core/engine.h"

#include "core/catalogue.h"
#include "core/object_families.h"
#include "core/run_token.h"
#include "core/taskpool.h"
#include "core/user_interface.h"

#include <cassert>
#include <new>
#include <utility>

namespace ravelin {

namespace {

int execLevel(const OBJECT& object, int bit) {
    // The object logs at level 1 when it has the bit and at level 4 otherwise; logExec drops
    // levels above the job's info level.
    return (object.ExecLevels() & bit) != 0 ? 1 : 4;
}

} // namespace

Engine::Engine(TASKPOOL& job) : m_job(job) {}

void Engine::indexJob() {
    m_events.clear();
    m_runs.clear();
    // Only events fire, and an inactive one never does; nothing else needs polling.
    for (const auto& object : m_job.objects()) {
        // Every object gets a record, so nextDue and end cover all objects, not just those that
        // ever held a token.
        m_runs[object.get()];
        if (auto* event = dynamic_cast<EVENT*>(object.get()); event && event->active()) {
            m_events.push_back(event);
        }
    }
    for (const auto& link : m_job.links()) {
        m_runs[&link->fromObject()].outgoing.push_back(link.get());
    }
    m_forecasts.assign(m_events.size(), Forecast{});
    m_refused.clear();
    m_waitingBehindRefusals = 0;
}

bool Engine::prepare() {
    assert(m_job.runContext() != nullptr);
    // Tokens from an earlier run are cleared before the per-object records they would be counted
    // against are rebuilt.
    m_job.tokens().clear();
    indexJob();
    m_eventStore = VARLIST(&m_job.runContext()->globals);
    for (const auto& object : m_job.objects()) {
        if (object->PrepareRun() < 0) {
            // With m_prepared false, end() calls no EndRun, not even on the objects already
            // prepared.
            m_prepared = false;
            return false;
        }
    }
    m_prepared = true;
    return true;
}

int Engine::step() {
    try {
        forgetRefusals();
        if (pollEvents() == kEndRun) {
            return kEndRun;
        }
        RunTokenList& tokens = m_job.tokens();
        int progress = 0;
        m_finished.clear();
        // Tokens appended on the way are advanced in the same pass. Once a pending token is
        // refused, the tokens behind it waiting for the same object are passed over: the
        // object's running token comes before them, so nothing later in the pass frees it. A
        // record source feeding a slow action queues a token per record; once every token left
        // waits for such an object, the pass ends without visiting them one by one.
        for (std::size_t index = 0; index < tokens.size(); ++index) {
            // For example, with tokens [A started, A pending, A pending, A pending], the first
            // pending token is refused because A is busy, which adds 2. At index 2, four minus two
            // equals 2, so the pass ends.
            if (tokens.size() - index == m_waitingBehindRefusals) {
                break;
            }
            RUNTOKEN& token = tokens[index];
            if (token.state == TokenState::Pending && runOf(*token.object).refused) {
                --m_waitingBehindRefusals;
                continue;
            }
            const int result = advance(token);
            if (result == kEndRun) {
                return kEndRun;
            }
            if (token.state == TokenState::Pending) {
                refuse(*token.object);
            } else if (token.state == TokenState::Done) {
                // Finished positions are only collected here, because tokens appended during the
                // pass go to the end, and removing entries now would shift the indices.
                m_finished.push_back(index);
            }
            progress += result;
        }
        tokens.remove(m_finished);
        return progress;
    } catch (const std::bad_alloc&) {
        m_job.tokens().removeDone();
        // Running out of memory anywhere in the pass ends the run after the "AllocMemory" box, and
        // outOfMemory() reports it afterwards.
        m_outOfMemory = true;
        m_job.runContext()->ui.errorBox(BoxKind::Error, "AllocMemory");
        return kEndRun;
    }
}

void Engine::refuse(const OBJECT& object) {
    ObjectRun& run = runOf(object);
    // The flag lasts until forgetRefusals at the start of the next step, which finds the object
    // through m_refused.
    run.refused = true;
    m_refused.push_back(&object);
    // Its other pending tokens all lie further on: the refused one was the first of them.
    m_waitingBehindRefusals += run.pending - 1;
}

void Engine::forgetRefusals() {
    for (const OBJECT* object : m_refused) {
        runOf(*object).refused = false;
    }
    m_refused.clear();
    m_waitingBehindRefusals = 0;
}

Engine::ObjectRun& Engine::runOf(const OBJECT& object) {
    return m_runs[&object];
}

int Engine::pollEvents() {
    // The store is cleared once per step, not per event, so events firing in the same step share
    // it; their links get copies because it is reused.
    m_eventStore.clear();
    m_eventStore.setReturnCode(returncode::kNone);
    for (EVENT* event : m_events) {
        if (event->Poll(m_eventStore) == kPollFired &&
            followLinks(*event, m_eventStore) == kEndRun) {
            return kEndRun;
        }
    }
    return 0;
}

int Engine::advance(RUNTOKEN& token) {
    switch (token.state) {
    case TokenState::Pending:
        return startPending(token);
    case TokenState::Started:
        return checkStarted(token);
    case TokenState::Done:
        break;
    }
    return 0;
}

// A return of 0 leaves the token Pending, which step turns into a refusal. A break-point abort
// returns before busy or pending change.
int Engine::startPending(RUNTOKEN& token) {
    OBJECT& object = *token.object;
    // An inactive object holds its tokens for good; a busy one until it is free again.
    ObjectRun& run = runOf(object);
    if (!object.active() || run.busy || object.Status() == kStatusRunning) {
        return 0;
    }
    logExec(execLevel(object, kExecBeginAtLevel1), "ExecBegin", object, &token.variables, false);
    if (checkBreakPoint(object, token.variables) == kEndRun) {
        return kEndRun;
    }
    run.busy = true;
    --run.pending;
    object.Start(token.variables);
    token.state = TokenState::Started;
    return 1;
}

int Engine::checkStarted(RUNTOKEN& token) {
    OBJECT& object = *token.object;
    switch (object.Status()) {
    case kStatusFinished: {
        logExec(execLevel(object, kExecEndAtLevel1), "ExecEnd", object, &token.variables, true);
        token.state = TokenState::Done;
        runOf(object).busy = false;
        // Read before followLinks, because consume may move the token's variables away.
        const int returnCode = token.variables.returnCode();
        // The token ends here, so its store can travel on without a copy.
        const std::size_t before = m_job.tokens().size();
        if (followLinks(object, token.variables, true) == kEndRun) {
            return kEndRun;
        }
        // No new token means no active link took the result, so the flow ends at this object.
        if (m_job.tokens().size() == before) {
            reportFlowEnd(object, returnCode);
        }
        return 1;
    }
    case kStatusFinishedStop:
        logExec(1, "Stop", object, nullptr, false);
        token.state = TokenState::Done;
        runOf(object).busy = false;
        reportFlowEnd(object, token.variables.returnCode());
        return 1;
    // The token stays Started and the object stays busy. Each report sends copies, so the token
    // keeps its store for later reports.
    case kStatusMulti:
        logExec(1, "ExecMulti", object, &token.variables, true);
        return followLinks(object, token.variables) == kEndRun ? kEndRun : 1;
    default:
        return 0;
    }
}

int Engine::followLinks(OBJECT& object, VARLIST& variables, bool consume) {
    // Asked even without links: a condition evaluates itself now.
    const int chosen = object.ChosenPlug();
    const std::vector<LINK*>& outgoing = runOf(object).outgoing;
    if (outgoing.empty()) {
        return 0;
    }
    try {
        const LINK* pending = nullptr;
        // A chosen plug of 0 lets every active link through. The loop runs one matching link
        // behind, so that with consume the last one can take variables by move: three matching
        // links give two copies and one move.
        for (const LINK* link : outgoing) {
            if (!link->active() || (chosen != 0 && link->from().id() != chosen)) {
                continue;
            }
            if (pending != nullptr) {
                appendToken(pending->toObject(), variables);
            }
            pending = link;
        }
        if (pending == nullptr) {
            return 0;
        }
        if (consume) {
            appendToken(pending->toObject(), std::move(variables));
        } else {
            appendToken(pending->toObject(), variables);
        }
        return 0;
    } catch (const std::bad_alloc&) {
        m_outOfMemory = true;
        m_job.runContext()->ui.errorBox(BoxKind::Error, "AllocMemory");
        return kEndRun;
    }
}

template <class Variables>
void Engine::appendToken(OBJECT& object, Variables&& variables) {
    m_job.tokens().append(object, std::forward<Variables>(variables));
    ObjectRun& run = runOf(object);
    ++run.pending;
    // A token for an object already refused in this pass can only lie behind that refusal, so it
    // counts as passed over.
    if (run.refused) {
        ++m_waitingBehindRefusals;
    }
}

int Engine::checkBreakPoint(const OBJECT& object, const VARLIST& variables) {
    if (!m_job.singleStep() && !object.breakPoint()) {
        return 0;
    }
    RunContext& run = *m_job.runContext();
    const BreakPointRequest request{object.name(), variables.returnCodeText(run.catalogue),
                                    variables.rows(run.catalogue)};
    // SingleStep keeps single-stepping on, so the next start stops again; Continue turns it off.
    switch (run.ui.breakPoint(request)) {
    case BreakDecision::Abort:
        return kEndRun;
    case BreakDecision::SingleStep:
        m_job.setSingleStep(true);
        return 0;
    case BreakDecision::Continue:
        break;
    }
    m_job.setSingleStep(false);
    return 0;
}

void Engine::end() {
    if (m_prepared) {
        // Cleared first so that a second call skips EndRun, and run records are reset because
        // their tokens are gone.
        m_prepared = false;
        for (const auto& object : m_job.objects()) {
            object->EndRun();
        }
    }
    m_job.tokens().clear();
    for (auto& [object, run] : m_runs) {
        run.busy = false;
        run.pending = 0;
    }
}

bool Engine::idle() const {
    const RunTokenList& tokens = m_job.tokens();
    for (std::size_t index = 0; index < tokens.size(); ++index) {
        const RUNTOKEN& token = tokens[index];
        // An inactive object never starts its pending tokens, so they do not keep the run alive.
        const bool stuck = token.state == TokenState::Pending && !token.object->active();
        if (token.state != TokenState::Done && !stuck) {
            return false;
        }
    }
    const Instant now = m_job.runContext()->clock.now();
    for (std::size_t event = 0; event < m_events.size(); ++event) {
        if (nextFiringOf(event, now)) {
            return false;
        }
    }
    return true;
}

std::optional<Instant> Engine::nextDue(RunWait* wait) const {
    const Instant now = m_job.runContext()->clock.now();
    std::optional<Instant> due;
    RunWait unwanted;
    // A pending token waits for a running object, so the running ones are all to watch; an
    // object is busy exactly while a token it started is not done.
    for (const auto& [object, run] : m_runs) {
        // A busy object that cannot name what it waits for is looked at again a second later.
        // Without a caller's wait, it fills a local scratch instead.
        if (run.busy && !object->waitsFor(wait != nullptr ? *wait : unwanted)) {
            due = now + std::chrono::seconds(1);
        }
    }
    for (std::size_t event = 0; event < m_events.size(); ++event) {
        if (const std::optional<Instant> next = nextFiringOf(event, now)) {
            due = due ? std::min(*due, *next) : *next;
        }
    }
    return due;
}

std::optional<Instant> Engine::nextFiringOf(std::size_t event, Instant now) const {
    Forecast& forecast = m_forecasts[event];
    const int fired = m_events[event]->fireCount();
    // The cached answer is dropped when the event has fired since, the clock went back, or the
    // predicted moment has arrived.
    const bool stale = forecast.fireCount != fired || now < forecast.askedAt ||
                       (forecast.next && now >= *forecast.next);
    if (stale) {
        forecast = {now, fired, m_events[event]->nextFiring(now)};
    }
    return forecast.next;
}

void Engine::reportFlowEnd(const OBJECT& object, int returnCode) {
    if (const auto& flowEnded = m_job.runContext()->flowEnded) {
        flowEnded(object, returnCode);
    }
}

void Engine::logExec(int level, const char* key, const OBJECT& object, const VARLIST* variables,
                     bool withReturnCode) {
    if (level > m_job.infoLevel()) {
        return;
    }
    if (!withReturnCode) {
        object.log(level, key, variables);
        return;
    }
    object.log(level, key, variables, {variables->returnCodeText(m_job.runContext()->catalogue)});
}

} // namespace ravelin
