/*
 * Answers the job service's control requests. A request is split at its first blank into a command
 * and an argument. status builds one tab-separated line per served job from that job's getters;
 * start-job looks the job up and asks it to fire its immediate starts; reload hands over to the
 * service. Every text that goes into a reply passes through field(), so it stays on one line and
 * in one column.
 */
#include "service/service_control.h"

#include "platform/control_escape.h"
#include "service/job_service.h"

#include <algorithm>

namespace ravelin {

namespace {

// A field of a status line: no tab or line break may split it.
std::string field(std::string_view text) {
    // Tabs in the escaped text become blanks because the tab separates the columns. An empty text
    // becomes "-", which parseStatusLine reads back as empty.
    std::string escaped = escapeControls(text);
    std::replace(escaped.begin(), escaped.end(), '\t', ' ');
    return escaped.empty() ? "-" : escaped;
}

std::string momentField(const std::optional<Instant>& moment) {
    return moment ? formatLocalMoment(*moment) : "-";
}

std::string statusLine(const ServedJob& job) {
    const std::optional<Instant> since = job.runningSince();
    // While a run is under way, the last run is ignored: LAST START shows the running run's start,
    // and LAST END, OUTCOME and RETURN CODES all show "-".
    const std::optional<LastRun>& last = since ? std::nullopt : job.lastRun();
    const std::vector<std::string> columns{
        field(job.name()),
        std::string(stateWord(job.state())),
        momentField(since  ? since
                    : last ? std::optional(last->start)
                           : std::nullopt),
        momentField(last ? std::optional(last->end) : std::nullopt),
        field(last ? last->outcome : ""),
        field(last ? joinTexts(last->returnCodes, ",") : ""),
        momentField(job.nextFiring()),
        field(job.file().string()),
        field(job.problem()),
    };
    return joinTexts(columns, "\t");
}

} // namespace

std::string_view stateWord(ServedState state) {
    switch (state) {
    case ServedState::Waiting:
        return "waiting";
    case ServedState::Running:
        return "running";
    case ServedState::Failed:
        break;
    }
    return "failed";
}

ControlReply answerControl(JobService& service, std::string_view request) {
    // Only the first blank splits the request, so "start-job my job" gives the argument "my job".
    // "status x" and a bare "start-job" fall through to the unknown-request reply.
    const std::size_t blank = request.find(' ');
    const std::string_view command = request.substr(0, blank);
    const std::string_view argument =
        blank == std::string_view::npos ? std::string_view() : request.substr(blank + 1);
    if (command == "status" && argument.empty()) {
        ControlReply reply;
        for (const ServedJob* job : service.jobs()) {
            reply.lines.push_back(statusLine(*job));
        }
        return reply;
    }
    if (command == "start-job" && !argument.empty()) {
        std::string error;
        ServedJob* job = service.findJob(argument, error);
        if (job == nullptr) {
            return {false, field(error), {}};
        }
        if (!job->requestStart()) {
            return {false,
                    field(job->state() == ServedState::Failed
                              ? "job " + job->name() + " is not served: " + job->problem()
                              : "job " + job->name() + " has no active immediate start"),
                    {}};
        }
        return {};
    }
    if (command == "reload" && argument.empty()) {
        service.reload();
        return {};
    }
    return {false, "unknown request '" + field(request) + "'", {}};
}

} // namespace ravelin
