/*
 * Runs one program for a run-program object on the worker thread and reports how it went.
 * runProgram calls startAndWait, which asks startRequest to turn the copied settings into a
 * ProgramStart, then starts the program through ChildProcess and, in wait mode, waits for its end.
 * The priority codes of the settings are mapped to ProcessPriority and back, so that a priority
 * the system refused can be named next to the one obtained. Results go into the worker's store
 * only when the run has not asked the worker to stop.
 */
#include "objects/system/run_program.h"

#include "core/catalogue.h"
#include "core/comparison.h"
#include "core/result_writer.h"
#include "core/worker_action.h"
#include "platform/child_process.h"
#include "platform/command_line.h"
#include "platform/cp1252.h"

#include <cstring>
#include <sys/stat.h>

namespace ravelin {

namespace {

using namespace run_priority;

// -1 cannot collide with a real exit code, since exitCodeOf yields 0 to 255 or 128 plus a signal
// number.
constexpr int kNotRun = -1;

// Standard, and any code not listed, become Inherited, so ChildProcess::start spawns directly
// without a priority thread.
ProcessPriority processPriority(int priority) {
    switch (priority) {
    case kRealtime:
        return ProcessPriority::Realtime;
    case kHigh:
        return ProcessPriority::High;
    case kIdle:
        return ProcessPriority::Idle;
    default:
        return ProcessPriority::Inherited;
    }
}

// Inverse of processPriority, with Inherited read back as standard.
int priorityCode(ProcessPriority priority) {
    switch (priority) {
    case ProcessPriority::Realtime:
        return kRealtime;
    case ProcessPriority::High:
        return kHigh;
    case ProcessPriority::Idle:
        return kIdle;
    case ProcessPriority::Inherited:
        break;
    }
    return kStandard;
}

// The index is the code's distance from kRealtime, so kRealtime reads element 0 of priorityNames.
const std::string& nameOf(const RunProgramJob& job, int priority) {
    return job.priorityNames[static_cast<std::size_t>(priority - kRealtime)];
}

// The program's start request; null, after a level-3 line, when the settings do not make one.
std::optional<ProgramStart> startRequest(const RunProgramJob& job, WorkerContext& context) {
    const RunSettings& s = job.settings;
    // Without an application there is nothing to spawn.
    if (isBlankText(s.application)) {
        context.log(3, "RunNoApplication");
        return std::nullopt;
    }
    // The settings hold Windows-1252 text; arguments are split after conversion to UTF-8, and a
    // null result is reported as an unbalanced quote.
    std::optional<std::vector<std::string>> arguments =
        splitCommandLine(cp1252ToUtf8(s.parameters));
    if (!arguments) {
        context.log(3, "RunUnbalancedQuote", {s.parameters});
        return std::nullopt;
    }
    ProgramStart request{
        cp1252ToUtf8(s.application), std::move(*arguments), {}, processPriority(s.priority)};
    if (!isBlankText(s.workPath)) {
        // Checked here because a start that fails to enter the folder reads like a missing
        // program.
        request.workingFolder = cp1252ToUtf8(s.workPath);
        struct stat info {};
        // stat follows symbolic links, so a link to a folder passes while a path to a plain file
        // is refused like a missing one.
        if (::stat(request.workingFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            context.log(3, "RunWorkPathMissing", {s.workPath});
            return std::nullopt;
        }
    }
    return request;
}

// The exit code, 0 for a program left running, or kNotRun.
int startAndWait(const RunProgramJob& job, WorkerContext& context) {
    const std::optional<ProgramStart> request = startRequest(job, context);
    if (!request) {
        return kNotRun;
    }
    ChildProcess child = ChildProcess::start(*request);
    if (!child.started()) {
        // A failed spawn is logged under a key derived from its errno.
        context.log(3, errnoKey(child.error()), {job.settings.application});
        return kNotRun;
    }
    // For example, realtime refused but high obtained gives a level-4 line naming realtime, the
    // refusal's text and high.
    if (child.priorityError() != 0) {
        context.log(4, "RunPrioLowered",
                    {nameOf(job, job.settings.priority), std::strerror(child.priorityError()),
                     nameOf(job, priorityCode(child.priority()))});
    }
    // Leaving here destroys child, whose destructor hands the pid to the process-wide reaper.
    if (job.settings.mode != run_mode::kWait) {
        return 0; // the program runs on; it is reaped when it ends
    }
    const ProgramEnd end = child.wait(context.stopToken());
    if (end.how == ProgramEnd::How::WaitFailed) {
        context.log(3, "ChildProcessFailed", {job.settings.application});
    }
    // A stop or a failed wait both give kNotRun.
    return end.how == ProgramEnd::How::Ended ? end.exitCode : kNotRun;
}

} // namespace

void runProgram(const RunProgramJob& job, WorkerContext& context) {
    const int exitCode = startAndWait(job, context);
    // Checked after the wait, so a stop during it leaves no results behind.
    if (context.stopRequested()) {
        return; // the run let go; nobody reads the results
    }
    // kNotRun selects Error; ExitCode is still written, then as -1.
    ResultWriter results(context.variables(), {job.qualifier, job.clearVars, job.createVars},
                         exitCode == kNotRun ? returncode::kError : returncode::kOk);
    results.setInteger("ExitCode", exitCode);
}

} // namespace ravelin
