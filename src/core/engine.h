#pragma once

// The execution engine of one run: it polls the events, moves run tokens along the links,
// starts objects, honours break points and reports through the run's user interface. It works
// on a job with an attached RunContext and keeps the tokens in the job. Everything here runs on
// the thread that drives the run; objects with a worker thread keep that thread to themselves
// (see worker_action.h).

#include "core/varlist.h"

#include <cstddef>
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

    // Creates a pending token for every active link leaving object's chosen plug, each with a
    // copy of variables; the last one takes variables over when consume is set. Returns 0, or
    // kEndRun after reporting "AllocMemory".
    int followLinks(OBJECT& object, VARLIST& variables, bool consume = false);
    // Before object starts with variables: 0 to go on, kEndRun to end the run.
    int checkBreakPoint(const OBJECT& object, const VARLIST& variables);

private:
    void indexJob();
    int pollEvents();
    int advance(RUNTOKEN& token);
    int startPending(RUNTOKEN& token);
    int checkStarted(RUNTOKEN& token);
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
    };
    ObjectRun& runOf(const OBJECT& object);

    TASKPOOL& m_job;
    std::vector<EVENT*> m_events;
    std::unordered_map<const OBJECT*, ObjectRun> m_runs;
    // Shared by every event that fires in one step; emptied before each step.
    VARLIST m_eventStore;
    bool m_prepared = false;
    bool m_outOfMemory = false;
};

} // namespace ravelin
