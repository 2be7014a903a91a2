#pragma once

// The execution engine of one run: it polls the events, moves run tokens along the links,
// starts objects, honours break points and reports through the run's user interface. It works
// on a job with an attached RunContext and keeps the tokens in the job. Everything here runs on
// the thread that drives the run; objects with a worker thread keep that thread to themselves
// (see worker_action.h).

#include "core/clock.h"
#include "core/run_wait.h"
#include "core/varlist.h"

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ravelin {

class EVENT;
class LINK;
class OBJECT;
class TASKPOOL;
struct RUNTOKEN;

// Results of step() and of the break-point check.
inline constexpr int kEndRun = -1;

class Engine {
public:
    // The job must outlive the engine and have a RunContext attached from prepare() to end().
    // Objects and links must not change in between.
    explicit Engine(TASKPOOL& job);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Destroys all tokens and calls PrepareRun of every object in job order. False when one of
    // them refused (the remaining ones are not prepared); the run must not step then.
    bool prepare();
    // Polls the events, then advances every token once, tokens created on the way included.
    // Returns the number of tokens that made progress, or kEndRun when the run must end (break
    // point aborted, memory exhausted).
    int step();
    // EndRun of every object in job order, then all tokens are destroyed. Safe to call twice.
    void end();

    // True when no token can start or is running and no active event may fire again: the run
    // has nothing more to do. A token held by an inactive object counts as nothing to do,
    // because it can never start.
    bool idle() const;
    // Whether the run was ended because memory ran out.
    bool outOfMemory() const { return m_outOfMemory; }
    // The earliest moment after the clock's now at which the run may have something to do that
    // nobody tells it about: an event may fire, or a running object that cannot tell what it
    // waits for is to be looked at again (a second later; a worker also wakes the run through
    // RunContext::wake when it is done). nullopt when nothing can happen before a wake or a
    // stop. What the other running objects wait for (OBJECT::waitsFor) is added to wait when
    // given. A loop whose step made no progress may rest until then, or until what wait holds.
    std::optional<Instant> nextDue(RunWait* wait = nullptr) const;

    // Creates a pending token for every active link leaving object's chosen plug, each with a
    // copy of variables; the last one takes variables over when consume is set. Returns 0, or
    // kEndRun after reporting "AllocMemory".
    int followLinks(OBJECT& object, VARLIST& variables, bool consume = false);
    // Before object starts with variables: 0 to go on, kEndRun to end the run.
    int checkBreakPoint(const OBJECT& object, const VARLIST& variables);

private:
    void indexJob();
    // The event's next firing, asked again only once the answer may have changed.
    std::optional<Instant> nextFiringOf(std::size_t event, Instant now) const;
    int pollEvents();
    int advance(RUNTOKEN& token);
    // Appends a pending token for object (see RunTokenList::append) and counts it.
    template <class Variables>
    void appendToken(OBJECT& object, Variables&& variables);
    // Notes that object refused a pending token in this pass.
    void refuse(const OBJECT& object);
    void forgetRefusals();
    int startPending(RUNTOKEN& token);
    int checkStarted(RUNTOKEN& token);
    // Tells the run context's flowEnded hook, when there is one.
    void reportFlowEnd(const OBJECT& object, int returnCode);
    // Writes a line of the engine's own at level when the run shows that level; params are
    // built only then.
    void logExec(int level, const char* key, const OBJECT& object, const VARLIST* variables,
                 bool withReturnCode);

    // What the engine keeps per object during a run.
    struct ObjectRun {
        std::vector<LINK*> outgoing; // in job order
        // From the start by a token until that token is done: an object that delivers records
        // or whose finish has not been collected yet must not be restarted by another token.
        bool busy = false;
        // Its tokens in state Pending.
        std::size_t pending = 0;
        // It refused a pending token in the current pass.
        bool refused = false;
    };
    ObjectRun& runOf(const OBJECT& object);

    TASKPOOL& m_job;
    std::vector<EVENT*> m_events;
    // What each event of m_events said about its next firing, and when. It holds until that
    // moment comes or the event fires, unless the clock is set back.
    struct Forecast {
        Instant askedAt;
        int fireCount = -1; // the event's count when asked; -1 before the first question
        std::optional<Instant> next;
    };
    mutable std::vector<Forecast> m_forecasts;
    std::unordered_map<const OBJECT*, ObjectRun> m_runs;
    // The objects that refused a token in the current pass, and how many pending tokens of
    // theirs the pass has not passed over yet.
    std::vector<const OBJECT*> m_refused;
    std::size_t m_waitingBehindRefusals = 0;
    // The positions of the tokens that finished in the current pass.
    std::vector<std::size_t> m_finished;
    // Shared by every event that fires in one step; emptied before each step.
    VARLIST m_eventStore;
    bool m_prepared = false;
    bool m_outOfMemory = false;
};

} // namespace ravelin
