/*
 * Lists the job service's runs from the journal. The arguments become a HistoryQuery, readHistory
 * fetches the matching run summaries, and printRun writes each one as a text block or a JSON
 * object. --since accepts either a span back from the current time or a local date and time.
 */
#include "cli/cli_arguments.h"
#include "cli/cli_environment.h"
#include "cli/run_output.h"
#include "core/local_time.h"
#include "service/service_journal.h"

#include <charconv>
#include <cstdio>
#include <ostream>

namespace ravelin {

namespace {

constexpr std::string_view kUsage =
    "usage: ravelin-cli history [JOB] [--since WHEN] [--json] [--directory DIR]\n"
    "\n"
    "Lists the runs of the job service's jobs the journal holds, oldest first: start, end,\n"
    "job, outcome (ok, failed, aborted, stopped), the return codes its flows ended with and\n"
    "what went wrong.\n"
    "\n"
    "  --since WHEN     runs that ended at or after WHEN: \"YYYY-MM-DD\", \"YYYY-MM-DD HH:MM\",\n"
    "                   \"YYYY-MM-DD HH:MM:SS\" (local time), or a span back from now such as\n"
    "                   \"90m\", \"12h\", \"7d\"\n"
    "  --json           one JSON object per run\n"
    "  --directory DIR  read the journal files in DIR instead of the system's journal\n"
    "\n"
    "Exit status: 0 after the list, 1 when the journal cannot be read, 2 for bad arguments.\n";

// WHEN as a moment, or nullopt when it is neither form.
std::optional<Instant> parseSince(std::string_view text, Instant now) {
    // A span is a non-negative integer followed by exactly one unit letter. For "12h", the parse
    // yields 12 and leaves end at 'h', so end + 1 reaches the end of the text and the result is
    // now minus 12 hours.
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end + 1 == text.data() + text.size() && value >= 0) {
        switch (*end) {
        case 'm':
            return now - std::chrono::minutes(value);
        case 'h':
            return now - std::chrono::hours(value);
        case 'd':
            return now - std::chrono::days(value);
        default:
            // A number followed by an unknown unit letter is rejected outright rather than tried
            // as a date.
            return std::nullopt;
        }
    }
    DATETIME local{};
    int consumed = 0;
    const std::string copy(text);
    // Each %n records how far the text matched after the date, the time or the seconds. fields
    // counts only the converted numbers, so 3, 5 or 6 mean a date alone, a date with hours and
    // minutes, or a date with a full time.
    const int fields = std::sscanf(copy.c_str(), "%4d-%2d-%2d%n %2d:%2d%n:%2d%n", &local.year,
                                   &local.month, &local.day, &consumed, &local.hour, &local.minute,
                                   &consumed, &local.second, &consumed);
    // Comparing consumed with the length rejects trailing text. A date with an hour but no minute
    // gives 4 fields and fails.
    if ((fields != 3 && fields != 5 && fields != 6) ||
        static_cast<std::size_t>(consumed) != copy.size() || local.month < 1 || local.month > 12 ||
        local.day < 1 || local.day > 31 || local.hour > 23 || local.minute > 59 ||
        local.second > 59) {
        return std::nullopt;
    }
    // The first of the moments that momentsOfLocalTime gives for this local time is taken.
    return momentsOfLocalTime(local).first;
}

// text as a JSON string literal; text is UTF-8.
std::string jsonText(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            json += escape;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string jsonList(const std::vector<std::string>& texts) {
    std::string json = "[";
    for (const std::string& text : texts) {
        // Before the first item json holds only "[", so a comma precedes every later item.
        json += (json.size() > 1 ? "," : "") + jsonText(text);
    }
    return json + "]";
}

void printRun(std::ostream& out, const RunSummary& run, bool json) {
    if (json) {
        out << "{\"job\":" << jsonText(run.job) << ",\"run\":" << jsonText(run.runId)
            << ",\"start\":" << jsonText(formatLocalMoment(run.start))
            << ",\"end\":" << jsonText(formatLocalMoment(run.end))
            << ",\"outcome\":" << jsonText(run.outcome)
            << ",\"returnCodes\":" << jsonList(run.returnCodes)
            << ",\"errors\":" << jsonList(run.errors) << "}\n";
        return;
    }
    // Any program may write to the journal under this program's name.
    out << formatLocalMoment(run.start) << "  " << formatLocalMoment(run.end) << "  "
        << terminalUtf8Text(run.job) << "  " << terminalUtf8Text(run.outcome);
    if (!run.returnCodes.empty()) {
        out << "  " << terminalUtf8Text(joinTexts(run.returnCodes, ","));
    }
    // Each error goes on its own indented line below the run.
    for (const std::string& error : run.errors) {
        out << "\n    " << terminalUtf8Text(error);
    }
    out << '\n';
}

} // namespace

int historyCommand(CliEnvironment& env, CliArguments args) {
    if (wantsHelp(args)) {
        env.out() << kUsage;
        return 0;
    }
    const ArgumentReader reader(args, {"--since", "--directory"}, {"--json"});
    if (!reader.ok() || reader.positional().size() > 1) {
        env.err() << "ravelin-cli history: "
                  << (reader.ok() ? "expects at most one JOB" : reader.error()) << "\n\n"
                  << kUsage;
        return 2;
    }
    HistoryQuery query;
    if (!reader.positional().empty()) {
        query.job = std::string(reader.positional().front());
    }
    if (const auto since = reader.value("--since")) {
        // The current time is read once, so a span counts back from the moment the arguments are
        // read.
        query.since = parseSince(*since, SystemClock().now());
        if (!query.since) {
            env.err() << "ravelin-cli history: --since takes a date, a date and time, or a span "
                         "such as 12h\n";
            return 2;
        }
    }
    if (const auto directory = reader.value("--directory")) {
        query.directory = std::string(*directory);
    }
    std::string error;
    const auto runs = readHistory(query, error);
    // A journal that cannot be read gives status 1 with the reason readHistory reports.
    if (!runs) {
        env.err() << "ravelin-cli history: " << error << '\n';
        return 1;
    }
    for (const RunSummary& run : *runs) {
        printRun(env.out(), run, reader.flag("--json"));
    }
    return 0;
}

} // namespace ravelin
