#pragma once

// What a job reaches the world through while it runs. Whoever runs a job (the engine in the
// execute window, the command-line runner, a test) fills one in and attaches it to the job for
// the duration of the run.

#include <functional>

namespace ravelin {

class Catalogue;
class OBJECT;
class Clock;
class GlobalVariables;
class SettingsStore;
class SystemLog;
class UserInterface;

struct RunContext {
    UserInterface& ui;
    const Catalogue& catalogue;
    const Clock& clock;
    GlobalVariables& globals;
    // Where "applog" entries go; null for the machine's own log (platformSystemLog()).
    SystemLog* systemLog = nullptr;
    // Called on another thread when something a running object waits for has happened (its
    // worker finished, a name lookup answered), so that a loop resting between steps can step
    // at once instead of at its next tick. Set before the run starts; it must
    // return quickly and must not reach into the run (post a message, notify a condition).
    // Empty when the loop only ticks.
    std::function<void()> wake = {};
    // The persisted settings, for machine-wide values the actions fall back on (mail-server
    // logins); null when the run has none, and every value reads as its default.
    const SettingsStore* settings = nullptr;
    // Called on the run's thread when a token's way ends: the object it finished or stopped at
    // passes it to no link. returnCode is the token's return code then. A job service tells the
    // outcome of a run by it; empty when nobody asks.
    std::function<void(const OBJECT& object, int returnCode)> flowEnded = {};
};

} // namespace ravelin
