#pragma once

// What a job reaches the world through while it runs. Whoever runs a job (the engine in the
// execute window, the command-line runner, a test) fills one in and attaches it to the job for
// the duration of the run.

namespace ravelin {

class Catalogue;
class Clock;
class GlobalVariables;
class SystemLog;
class UserInterface;

struct RunContext {
    UserInterface& ui;
    const Catalogue& catalogue;
    const Clock& clock;
    GlobalVariables& globals;
    // Where "applog" entries go; null for the machine's own log (platformSystemLog()).
    SystemLog* systemLog = nullptr;
};

} // namespace ravelin
