/*
 * Implements resave and info. Both load a job file into a TASKPOOL of the standard kinds and show
 * any failure through the terminal interface. resave then saves the job under another name, and
 * info prints its settings, objects and links.
 */
#include "cli/cli_arguments.h"
#include "cli/cli_environment.h"
#include "cli/run_output.h"
#include "core/job_file.h"
#include "core/taskpool.h"
#include "objects/kind_registry.h"

#include <ostream>
#include <string>

namespace ravelin {

namespace {

constexpr std::string_view kResaveUsage =
    "usage: ravelin-cli resave IN OUT\n"
    "\n"
    "Loads the job file IN and saves it as OUT. A job written by the system comes out byte for\n"
    "byte the same. Errors go to standard error; exit status 0 or 1.\n";

constexpr std::string_view kInfoUsage =
    "usage: ravelin-cli info JOB\n"
    "\n"
    "Lists the job's settings, every object with its information rows, and the links.\n";

void printObject(std::ostream& out, const OBJECT& object, const Catalogue& catalogue) {
    out << terminalText(object.name()) << "  [" << object.kind().tag
        << (object.active() ? "" : ", inactive") << "]\n";
    for (const InfoRow& row : object.FillInfoList(catalogue)) {
        // Rows with neither a label nor a value are skipped.
        if (!row.label.empty() || !row.value.empty()) {
            out << "    " << terminalText(row.label) << ": " << terminalText(row.value) << '\n';
        }
    }
}

void printLink(std::ostream& out, const LINK& link) {
    // Each end is shown by its object's name and the id returned by from() or to().
    out << "  " << terminalText(link.fromObject().name()) << " (" << link.from().id() << ") -> "
        << terminalText(link.toObject().name()) << " (" << link.to().id() << ")"
        << (link.active() ? "" : "  [inactive]") << '\n';
}

} // namespace

int resaveCommand(CliEnvironment& env, CliArguments args) {
    if (wantsHelp(args)) {
        env.out() << kResaveUsage;
        return 0;
    }
    // Both arguments are taken as paths without option parsing, so a word that starts with "--" is
    // treated as a file name here.
    if (args.size() != 2) {
        env.err() << "ravelin-cli resave: expects IN and OUT\n\n" << kResaveUsage;
        return 2;
    }
    TASKPOOL job(standardKinds());
    // The save runs only when loading succeeded; a failure in either step gives status 1.
    if (!showFailure(loadJobFile(job, std::string(args[0])), env.ui()) ||
        !showFailure(saveJobFile(job, std::string(args[1]), false), env.ui())) {
        return 1;
    }
    return 0;
}

int infoCommand(CliEnvironment& env, CliArguments args) {
    if (wantsHelp(args)) {
        env.out() << kInfoUsage;
        return 0;
    }
    if (args.size() != 1) {
        env.err() << "ravelin-cli info: expects one JOB\n\n" << kInfoUsage;
        return 2;
    }
    TASKPOOL job(standardKinds());
    if (!showFailure(loadJobFile(job, std::string(args[0])), env.ui())) {
        return 1;
    }
    std::ostream& out = env.out();
    // A job without a name is shown by the path given on the command line.
    out << "Job " << (job.name().empty() ? std::string(args[0]) : terminalText(job.name()))
        << " (version " << terminalText(job.version()) << (job.readOnly() ? ", read-only" : "")
        << ")\n\nObjects:\n";
    for (const auto& object : job.objects()) {
        // The caller indents objects by two spaces, and printObject indents their rows by four.
        out << "  ";
        printObject(out, *object, env.catalogue());
    }
    out << "\nLinks:\n";
    for (const auto& link : job.links()) {
        printLink(out, *link);
    }
    return 0;
}

} // namespace ravelin
