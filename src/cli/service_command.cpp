/*
 * Talks to a running job service through its control socket. The words on the command line are
 * checked and turned into a one-line request, "status", "reload" or "start-job JOB". The request
 * is sent with askService to the socket in the runtime directory. Only status prints the reply,
 * either as an aligned table or as the service's lines unchanged with --tabs.
 */
#include "cli/cli_arguments.h"
#include "cli/cli_environment.h"
#include "service/control_socket.h"
#include "service/service_status.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <ostream>

namespace ravelin {

namespace {

constexpr std::string_view kUsage =
    "usage: ravelin-cli service status [--runtime-dir DIR] [--tabs]\n"
    "       ravelin-cli service start-job JOB [--runtime-dir DIR]\n"
    "       ravelin-cli service reload [--runtime-dir DIR]\n"
    "\n"
    "Asks the running job service ('ravelin-cli serve').\n"
    "  status         every job: its state, its last run (start, end, outcome, return codes)\n"
    "                 and its next firing; --tabs prints the service's tab-separated lines\n"
    "  start-job JOB  fires the job's immediate starts now (JOB: its name or its file)\n"
    "  reload         looks at every folder again and loads every job again\n"
    "\n"
    "  --runtime-dir DIR  the service's runtime directory; default: $RUNTIME_DIRECTORY, else\n"
    "                     $XDG_RUNTIME_DIR/ravelin, else /run/ravelin\n"
    "\n"
    "Exit status: 0 when the service did what was asked, 1 when it refused or cannot be\n"
    "reached, 2 for bad arguments.\n";

// The status lines as a table: job, state, last run, outcome, next firing; jobs that are not
// served with their reason below.
void printStatus(std::ostream& out, const std::vector<std::string>& lines) {
    // Empty fields are shown as "-", so that every column has a value in it.
    const auto dash = [](const std::string& text) { return text.empty() ? "-" : text; };
    // The header is the first row, so column widths take the headings into account too.
    std::vector<std::vector<std::string>> rows{
        {"JOB", "STATE", "LAST START", "LAST END", "OUTCOME", "RETURN CODES", "NEXT FIRING"}};
    std::vector<std::pair<std::string, std::string>> problems;
    for (const std::string& line : lines) {
        const ServedJobStatus job = parseStatusLine(line);
        rows.push_back({job.name, job.state, dash(job.lastStart), dash(job.lastEnd),
                        dash(job.outcome), dash(job.returnCodes), dash(job.nextFiring)});
        // Problems are collected and printed after the table, one line per job with a problem.
        if (!job.problem.empty()) {
            problems.emplace_back(job.name, job.problem);
        }
    }
    // Each column's width is its longest cell, and cells are padded to that width plus 2. For
    // example, a longest job name "backup" (6) against "JOB" gives a column 8 wide.
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    for (const auto& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            // std::left stays in effect, so every cell is left-aligned; the last column is padded
            // as well.
            out << std::left << std::setw(static_cast<int>(widths[column] + 2)) << row[column];
        }
        out << '\n';
    }
    for (const auto& [job, problem] : problems) {
        out << job << ": " << problem << '\n';
    }
}

} // namespace

int serviceCommand(CliEnvironment& env, CliArguments args) {
    if (wantsHelp(args)) {
        env.out() << kUsage;
        return 0;
    }
    const ArgumentReader reader(args, {"--runtime-dir"}, {"--tabs"});
    const auto& words = reader.positional();
    // The word counts must match exactly: "status x" and "start-job" without JOB are refused with
    // exit 2.
    const bool known = !words.empty() && ((words[0] == "status" && words.size() == 1) ||
                                          (words[0] == "start-job" && words.size() == 2) ||
                                          (words[0] == "reload" && words.size() == 1));
    if (!reader.ok() || !known) {
        env.err() << "ravelin-cli service: "
                  << (reader.ok() ? "expects status, start-job JOB or reload" : reader.error())
                  << "\n\n"
                  << kUsage;
        return 2;
    }
    const std::filesystem::path directory =
        reader.value("--runtime-dir") ? std::filesystem::path(*reader.value("--runtime-dir"))
                                      : defaultRuntimeDirectory();
    std::string request(words[0]);
    if (words.size() == 2) {
        // The request goes as a single line, so a name holding CR or LF is refused rather than
        // sent.
        if (words[1].find_first_of("\r\n") != std::string_view::npos) {
            env.err() << "ravelin-cli service: a job name cannot hold a line break\n";
            return 2;
        }
        // For example, "start-job nightly" is sent for the job nightly.
        request += ' ';
        request += words[1];
    }
    const ControlReply reply = askService(directory, request);
    // Both an unreachable service and a refusal end with exit 1 and the reply's error.
    if (!reply.ok) {
        env.err() << "ravelin-cli service: " << reply.error << '\n';
        return 1;
    }
    // start-job and reload print nothing on success; only the exit status tells the outcome.
    if (words[0] == "status") {
        if (reader.flag("--tabs")) {
            for (const std::string& line : reply.lines) {
                env.out() << line << '\n';
            }
        } else {
            printStatus(env.out(), reply.lines);
        }
    }
    return 0;
}

} // namespace ravelin
