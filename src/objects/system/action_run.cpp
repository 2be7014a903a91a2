/*
 * Defines the stored form of a run action and the details shown for it, and builds the worker body
 * that starts the program. makeWorkerBody copies the settings, qualifier and variable options into
 * a RunProgramJob. It also stores the priority names looked up from the run catalogue, then hands
 * the job to runProgram on the worker.
 */
#include "objects/system/action_run.h"

#include "core/catalogue.h"
#include "core/comparison.h"
#include "objects/run_catalogue.h"
#include "objects/system/run_program.h"

namespace ravelin {

namespace {

using namespace run_mode;
using namespace run_priority;
using S = RunSettings;
using enum ACTION_RUN::PropertyId;
using enum PropertyStorage;

// Priority p reads resource string 3200 + p - 1, so standard (3) reads 3202.
constexpr int kFirstPriorityName = 3200; // resource strings of the priorities 1 to 4

constexpr KeywordCode kModes[] = {
    {"continue", kContinue},
    {"wait", kWait},
};

constexpr KeywordCode kPriorities[] = {
    {"realtime", kRealtime},
    {"high", kHigh},
    {"standard", kStandard},
    {"idle", kIdle},
};

constexpr auto kRunTable = settingsTable<S>({
    {"Application", kPropApplication, ChildElement, codec::text<&S::application>()},
    {"Mode", kPropMode, ChildElement, codec::keyword<&S::mode>(kModes)},
    {"Parameters", kPropParameters, ChildElement, codec::text<&S::parameters>()},
    {"Prio", kPropPrio, ChildElement, codec::keyword<&S::priority>(kPriorities)},
    {"WorkPath", kPropWorkPath, ChildElement, codec::text<&S::workPath>()},
});
static_assert(isSortedByName(kRunTable));

std::string priorityName(int priority, const Catalogue& catalogue) {
    // A priority outside 1 to 4 gives an empty name instead of a lookup.
    return priority >= kRealtime && priority <= kIdle
               ? catalogue.resourceStrings().text(kFirstPriorityName + priority - kRealtime)
               : std::string{};
}

// The program and its parameters as one line, the program quoted when it holds a blank.
std::string commandLine(const RunSettings& s) {
    // A blank program is quoted too, so an empty one shows as "". E.g. application my tool with
    // parameters -v gives "my tool" -v.
    const bool quoted = s.application.find(' ') != std::string::npos || isBlankText(s.application);
    const std::string quote = quoted ? "\"" : "";
    std::string line = quote + s.application + quote;
    if (!isBlankText(s.parameters)) {
        line += ' ' + s.parameters;
    }
    return line;
}

} // namespace

PropertyTable ACTION_RUN::ownProperties() const {
    return kRunTable;
}

std::string ACTION_RUN::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, "ExitCode", DataType::Integer);
    return declarations;
}

std::vector<InfoRow> ACTION_RUN::FillInfoList(const Catalogue& catalogue) const {
    const RunSettings& s = settings();
    return infoList(catalogue)
        .oneLine("RunCommandLine", commandLine(s))
        .textUnlessBlank("RunWorkPath", s.workPath)
        .info("RunMode", s.mode == kContinue ? "RunContinue" : "RunWait")
        .text("RunPrio", priorityName(s.priority, catalogue));
}

WorkerBody ACTION_RUN::makeWorkerBody() {
    RunProgramJob job{settings(), std::string(qualifier()), clearVars(), createVars()};
    const Catalogue& catalogue = runCatalogue(*this);
    // The worker gets the names already resolved, indexed 0 to 3 for priorities 1 to 4.
    for (int priority = kRealtime; priority <= kIdle; ++priority) {
        job.priorityNames[static_cast<std::size_t>(priority - kRealtime)] =
            priorityName(priority, catalogue);
    }
    // The job is moved into the lambda, which owns it from then on.
    return [job = std::move(job)](WorkerContext& context) { runProgram(job, context); };
}

} // namespace ravelin
