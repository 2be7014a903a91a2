/*
 * Lists when a job's timers would fire, without running the job. The arguments are checked first,
 * and then the job file is loaded. Each active timer then gets its own simulated clock, variables
 * and run context. The context is attached to the job while that timer is listed, and printFirings
 * steps the clock from one candidate moment to the next. Exit status is 0 on success, 1 when the
 * job cannot be loaded and 2 for bad arguments.
 */
#include "cli/cli_arguments.h"
#include "cli/cli_environment.h"
#include "cli/run_output.h"
#include "core/calendar.h"
#include "core/date_text.h"
#include "core/global_variables.h"
#include "core/job_file.h"
#include "core/run_context.h"
#include "core/taskpool.h"
#include "objects/events/event_timer.h"
#include "objects/kind_registry.h"

#include <charconv>
#include <ostream>

namespace ravelin {

namespace {

constexpr std::string_view kUsage =
    "usage: ravelin-cli schedule JOB --from \"YYYY-MM-DD HH:MM:SS\" --count N\n"
    "\n"
    "Prints the next N instants at which each active timer of JOB fires from --from on, one line\n"
    "per firing: the local time, a tab and the timer's name. The timers run against a simulated\n"
    "clock that passes real time as a run does, so nothing waits and nothing else in the job\n"
    "runs; on the nights the clocks change the list shows what a run fires then (a time the\n"
    "clocks skip fires after the gap, a repeated hour's slots may show twice).\n";

// The whole text must be a number above 0: "12" gives 12, while "12x", "0", "-3" and a number too
// big for int (out of range) are all refused.
bool parseCount(std::string_view text, int& count) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), count);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && count > 0;
}

bool parseInstant(std::string_view text, DATETIME& instant) {
    // Cleared first so that fields readDateTime does not set are not left over; acceptance rests
    // only on the date and time being valid afterwards.
    instant = DATETIME{};
    readDateTime(text, instant);
    return isValidDate(instant) && isValidTime(instant);
}

// Polls the timer at the clock's moment and then at every moment it could fire next, until it
// has fired count times or can fire no more.
void printFirings(std::ostream& out, EVENT_TIMER& timer, ManualClock& clock, VARLIST& store,
                  int count) {
    int fired = 0;
    for (;;) {
        // The first poll happens at the starting moment itself, so a timer due exactly at --from
        // is listed.
        if (timer.Poll(store) == kPollFired) {
            out << formatDateTime(clock.localNow()) << '\t' << terminalText(timer.name()) << '\n';
            if (++fired == count) {
                return;
            }
        }
        // With no next candidate the listing ends early, so a timer may print fewer than count
        // lines.
        const std::optional<Instant> next = timer.nextCandidate(clock.now());
        if (!next) {
            return;
        }
        // The clock jumps straight to the candidate, so nothing waits; the next poll sees the new
        // moment.
        clock.set(*next);
    }
}

} // namespace

int scheduleCommand(CliEnvironment& env, CliArguments args) {
    if (wantsHelp(args)) {
        env.out() << kUsage;
        return 0;
    }
    const ArgumentReader reader(args, {"--from", "--count"});
    DATETIME from;
    int count = 0;
    // Short-circuiting means each value is dereferenced only after it is known to be present.
    if (!reader.ok() || reader.positional().size() != 1 || !reader.value("--from") ||
        !reader.value("--count") || !parseInstant(*reader.value("--from"), from) ||
        !parseCount(*reader.value("--count"), count)) {
        env.err() << "ravelin-cli schedule: "
                  << (reader.ok() ? "expects JOB, a valid --from instant and a --count above 0"
                                  : reader.error())
                  << "\n\n"
                  << kUsage;
        return 2;
    }
    TASKPOOL job(standardKinds());
    if (!showFailure(loadJobFile(job, std::string(reader.positional().front())), env.ui())) {
        return 1;
    }
    for (const auto& object : job.objects()) {
        // Objects that are not timers, and timers that are not active, are skipped.
        auto* timer = dynamic_cast<EVENT_TIMER*>(object.get());
        if (!timer || !timer->active()) {
            continue;
        }
        // Each timer gets a clock of its own starting at --from, so timers do not disturb each
        // other's schedules.
        ManualClock clock(from);
        GlobalVariables globals(clock, SystemIdentity{}, {});
        RunContext context{env.ui(), env.catalogue(), clock, globals};
        // The context is local to this iteration, so it is detached again once the timer has been
        // listed.
        job.attachRun(&context);
        VARLIST store = globals.makeStore();
        timer->PrepareRun();
        printFirings(env.out(), *timer, clock, store, count);
        job.attachRun(nullptr);
    }
    return 0;
}

} // namespace ravelin
