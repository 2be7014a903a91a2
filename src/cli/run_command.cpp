#include "cli/cli_arguments.h"
#include "cli/cli_environment.h"
#include "cli/interrupt_handler.h"
#include "cli/run_output.h"
#include "core/global_variables.h"
#include "core/job_run.h"
#include "core/parameter_file.h"
#include "objects/kind_registry.h"
#include "platform/settings_store.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sys/ioctl.h>
#include <unistd.h>

namespace ravelin {

namespace {

constexpr std::string_view kUsage =
    "usage: ravelin-cli run JOB [--level N] [--json] [--params DIR] [--until-idle]\n"
    "                       [--max-seconds S]\n"
    "\n"
    "Loads the job and runs it like the execute window until Ctrl+C or SIGTERM. While nothing\n"
    "is to do the run sleeps until its next timer is due. Each run-information line\n"
    "goes to standard output as TIME<TAB>OBJECT<TAB>MESSAGE<TAB>VARIABLES, or with --json as one\n"
    "JSON object per line (time, level, object, key, params, message, variables).\n"
    "\n"
    "  --level N        show lines up to level N (1 to 4); default: the execute window's last\n"
    "  --params DIR     read the Par variables from DIR/parameters.xml instead of the\n"
    "                   parameters.xml beside the job\n"
    "  --until-idle     end when nothing is left to do and no event can fire again\n"
    "  --max-seconds S  end after S seconds at the latest\n"
    "\n"
    "On a terminal a break point asks how to go on; without one it is passed with a notice.\n"
    "Questions and notices go to standard error, so standard output holds run lines only.\n"
    "When standard error is a terminal (and without --json), copying, deleting and renaming\n"
    "many files show how far they have come in one line there.\n"
    "\n"
    "Exit status: 0 after the run, 1 when the job cannot be loaded or started, 2 for bad\n"
    "arguments, 3 when the run was aborted at a break point, 4 when it ended for lack of\n"
    "memory, 130 after Ctrl+C, 143 after SIGTERM.\n";

constexpr int kExitAborted = 3;
constexpr int kExitOutOfMemory = 4;

struct RunOptions {
    std::string job;
    std::optional<int> level;
    bool json = false;
    std::string params; // the folder of the parameter file
    bool untilIdle = false;
    std::optional<double> maxSeconds;
};

std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The options, or nullopt with the reason in error.
std::optional<RunOptions> readOptions(CliArguments args, std::string& error) {
    const ArgumentReader reader(args, {"--level", "--params", "--max-seconds"},
                                {"--json", "--until-idle"});
    if (!reader.ok() || reader.positional().size() != 1) {
        error = reader.ok() ? "expects one JOB" : reader.error();
        return std::nullopt;
    }
    RunOptions options;
    options.job = std::string(reader.positional().front());
    options.json = reader.flag("--json");
    options.untilIdle = reader.flag("--until-idle");
    // Like the desktop, a run takes the parameters of the job's own folder unless told otherwise.
    if (const auto params = reader.value("--params")) {
        options.params = std::string(*params);
    } else {
        const std::filesystem::path jobFolder = std::filesystem::path(options.job).parent_path();
        options.params = jobFolder.empty() ? "." : jobFolder.string();
    }
    if (const auto level = reader.value("--level")) {
        const auto number = parseNumber(*level);
        if (!number || *number < 1 || *number > 4 || *number != static_cast<int>(*number)) {
            error = "--level must be 1, 2, 3 or 4";
            return std::nullopt;
        }
        options.level = static_cast<int>(*number);
    }
    if (const auto seconds = reader.value("--max-seconds")) {
        options.maxSeconds = parseNumber(*seconds);
        if (!options.maxSeconds || !std::isfinite(*options.maxSeconds) ||
            *options.maxSeconds <= 0) {
            error = "--max-seconds must be a number of seconds above 0";
            return std::nullopt;
        }
    }
    return options;
}

// The width of the terminal on standard error, 80 when it cannot be told.
std::size_t terminalColumns() {
    winsize size{};
    return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

// The level the execute window used last; an unusable value gives the first level.
int lastUsedInfoLevel(const Branding& branding) {
    const long level =
        SettingsStore::open(branding.globalRegKey).readLong("LastUsed", "ExecuteInfoLevel", 1);
    return level >= 1 && level <= 4 ? static_cast<int>(level) : 1;
}

int runJob(CliEnvironment& env, const RunOptions& options) {
    const SystemClock clock;
    const SystemIdentity identity{localComputerName(), RAVELIN_VERSION, env.branding().serviceName,
                                  env.branding().serviceDisplayName};
    GlobalVariables globals(clock, identity, processEnvironment());
    if (!showFailure(loadParameterFile(globals, std::filesystem::path(options.params)), env.ui())) {
        return 1;
    }
    std::ostream& out = env.out();
    // Lines are written out whenever the run rests and at its end: a reader never waits for a
    // line while the run waits, and a flow that runs many objects in a row is not slowed down
    // by a write for each of their lines. Standard error is tied to standard output, so that a
    // question or a notice there never overtakes the lines before it.
    env.ui().setRunInfoHook(
        [&out, json = options.json, text = std::string()](const RunInfoLine& line) mutable {
            // One buffer for every line, and one write each.
            text.clear();
            if (json) {
                text = jsonRunInfo(line);
            } else {
                appendTabSeparatedRunInfo(text, line);
            }
            text += '\n';
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        });
    // The progress line is for people watching a terminal, never for a program reading output.
    if (!options.json && ::isatty(STDERR_FILENO) == 1) {
        env.ui().showProgressLine(terminalColumns);
    }
    StopSignal stop;
    const SettingsStore settings = SettingsStore::open(env.branding().globalRegKey);
    RunContext context{env.ui(), env.catalogue(), clock, globals};
    context.settings = &settings;
    // A finished worker or an answered name lookup ends the loop's rest at once rather than at
    // its next tick.
    context.wake = [&stop] { stop.wake(); };
    JobRun run(standardKinds(), context);
    if (!showFailure(run.load(options.job), env.ui())) {
        return 1;
    }
    if (!run.start(options.level.value_or(lastUsedInfoLevel(env.branding())))) {
        env.err() << "ravelin-cli run: an object refused to start the run\n";
        return 1;
    }
    const InterruptHandler interrupts(stop);
    RunEnd end = RunEnd::Stopped;
    if (options.maxSeconds) {
        // Beyond a few decades every limit is the same, and the clock's tick count stays in range.
        constexpr double kLongestLimit = 1e9;
        stop.setDeadline(
            std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(std::min(*options.maxSeconds, kLongestLimit))));
    }
    end = run.runUntil(
        stop, [&] { return options.untilIdle && run.idle(); }, [&out] { out.flush(); });
    run.end();
    out.flush();
    env.ui().endProgressLine();
    if (run.outOfMemory()) {
        return kExitOutOfMemory;
    }
    if (const int signal = InterruptHandler::signal()) {
        return 128 + signal;
    }
    return end == RunEnd::Aborted ? kExitAborted : 0;
}

} // namespace

int runCommand(CliEnvironment& env, CliArguments args) {
    if (wantsHelp(args)) {
        env.out() << kUsage;
        return 0;
    }
    std::string error;
    const std::optional<RunOptions> options = readOptions(args, error);
    if (!options) {
        env.err() << "ravelin-cli run: " << error << "\n\n" << kUsage;
        return 2;
    }
    return runJob(env, *options);
}

} // namespace ravelin
