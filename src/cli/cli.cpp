/*
 * Dispatches the command line to a subcommand: after the program name, the first word picks an
 * entry of kCommands by exact match, and the remaining words are passed to it as a span. Help,
 * version and unknown words are answered before a CliEnvironment is built, so these cases never
 * read the branding or the catalogue.
 */
#include "cli/cli.h"

#include "cli/cli_commands.h"
#include "cli/cli_environment.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace ravelin {

namespace {

constexpr std::string_view kUsage =
    "usage: ravelin-cli COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  info JOB                     list a job's objects, their settings and links\n"
    "  resave IN OUT                load a job file and save it again\n"
    "  expand [--params DIR] TEXT   expand variable references in TEXT\n"
    "  schedule JOB --from T --count N\n"
    "                               list the next firings of the job's timers\n"
    "  xml FILE [--resave OUT]      check a file against the XML dialect\n"
    "  run JOB [--level N] [--json] run a job like the execute window\n"
    "  serve [ADMIN.eax | FOLDER...] serve the jobs of folders unattended\n"
    "  history [JOB] [--since WHEN] [--json]\n"
    "                               list the job service's runs from the journal\n"
    "  service status|start-job JOB|reload\n"
    "                               ask the running job service\n"
    "\n"
    "Run 'ravelin-cli COMMAND --help' for the options of a command, 'ravelin-cli --version' for\n"
    "the version.\n";

struct Command {
    std::string_view name;
    int (*run)(CliEnvironment&, CliArguments);
};

constexpr Command kCommands[] = {
    {"expand", expandCommand}, {"history", historyCommand}, {"info", infoCommand},
    {"resave", resaveCommand}, {"run", runCommand},         {"schedule", scheduleCommand},
    {"serve", serveCommand},   {"service", serviceCommand}, {"xml", xmlCommand},
};

} // namespace

bool wantsHelp(CliArguments args) {
    return std::any_of(args.begin(), args.end(),
                       [](std::string_view arg) { return arg == "--help" || arg == "-h"; });
}

int runCli(int argc, char** argv) {
    // std::min keeps an argc of 0 from stepping past the end; otherwise argv[0], the program's own
    // name, is dropped.
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    // With no arguments the usage counts as an error and goes to standard error with status 2; an
    // explicit help request prints it on standard output with status 0.
    if (args.empty() || args.front() == "--help" || args.front() == "-h" ||
        args.front() == "help") {
        (args.empty() ? std::cerr : std::cout) << kUsage;
        return args.empty() ? 2 : 0;
    }
    if (args.front() == "--version") {
        std::cout << "ravelin-cli " << RAVELIN_VERSION << '\n';
        return 0;
    }
    // A linear search, so the table's order does not matter. For "ravelin-cli info a.job" it finds
    // infoCommand, which receives {"a.job"}.
    const auto command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                      [&](const Command& c) { return c.name == args.front(); });
    if (command == std::end(kCommands)) {
        std::cerr << "ravelin-cli: unknown command '" << args.front() << "'\n\n" << kUsage;
        return 2;
    }
    CliEnvironment env(std::cout, std::cerr);
    return command->run(env, CliArguments(args).subspan(1));
}

} // namespace ravelin
