/*
 * Implements the wait action as a polled state machine. Start sets a deadline from the job clock.
 * Each Status call compares the clock with that deadline and, by mode, checks for the file or
 * folder. With size watching, checkFile keeps a watch deadline and the last seen size across
 * calls, and restarts the watch when the size changes. finish writes the result variables and
 * marks the action finished, so later Status calls return the stored status without checking
 * again.
 */
#include "objects/system/action_wait.h"

#include "core/calendar_arithmetic.h"
#include "core/catalogue.h"
#include "core/result_writer.h"
#include "core/taskpool.h"
#include "core/time_units.h"
#include "core/varlist.h"
#include "objects/run_catalogue.h"
#include "platform/cp1252.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace ravelin {

namespace {

using namespace wait_mode;
using S = WaitSettings;
using enum ACTION_WAIT::PropertyId;
using enum PropertyStorage;

constexpr KeywordCode kModes[] = {
    {"fixtime", kFixTime},
    {"fileexist", kFileExist},
    {"direxist", kDirExist},
};

constexpr auto kWaitTable = settingsTable<S>({
    {"Directory", kPropDirectory, ChildElement, codec::text<&S::directory>()},
    {"File", kPropFile, ChildElement, codec::text<&S::file>()},
    {"FileSizeActive", kPropFileSizeActive, ChildElement, codec::flag<&S::fileSizeActive>()},
    {"FileSizeTime", kPropFileSizeTime, ChildElement, codec::integer<&S::fileSizeTime>()},
    {"FileSizeUnit", kPropFileSizeUnit, ChildElement, codec::timeUnit<&S::fileSizeUnit>()},
    {"Mode", kPropMode, ChildElement, codec::keyword<&S::mode>(kModes)},
    {"Time", kPropTime, ChildElement, codec::integer<&S::time>()},
    {"Unit", kPropUnit, ChildElement, codec::timeUnit<&S::unit>()},
});
static_assert(isSortedByName(kWaitTable));

// An empty path counts as missing. A filesystem error is reported through the error_code and also
// counts as missing, without throwing.
bool pathExists(std::string_view path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(pathFromCp1252(path), error);
}

// The length of the file as a reader sees it; -1 when it cannot be opened.
std::int64_t fileSize(std::string_view path) {
    // Opening at the end lets tellg give the length without reading the file.
    std::ifstream file(pathFromCp1252(path), std::ios::binary | std::ios::ate);
    if (!file) {
        return -1;
    }
    return static_cast<std::int64_t>(file.tellg());
}

bool isBefore(const DATETIME& a, const DATETIME& b) {
    return compareDateTimes(a, b) < 0;
}

} // namespace

PropertyTable ACTION_WAIT::ownProperties() const {
    return kWaitTable;
}

int ACTION_WAIT::PrepareRun() {
    // Reset at each run, so a Status call before Start reports finished and not the state left by
    // the last run.
    m_status = kStatusFinished;
    return WithSettings::PrepareRun();
}

void ACTION_WAIT::Start(VARLIST& variables) {
    WithSettings::Start(variables);
    // With the defaults (time 10, unit 1, seconds), the deadline is ten seconds after now.
    m_deadline = addTimeUnits(job().clock().localNow(), settings().unit, settings().time);
    // Clears any file-size watch left from an earlier run.
    m_watching = false;
    m_status = kStatusRunning;
}

int ACTION_WAIT::Status() {
    if (m_status != kStatusRunning) {
        return m_status;
    }
    const DATETIME now = job().clock().localNow();
    // The deadline is tested first. Fixed-time mode ends only here, with Ok. The other modes end
    // with Timeout once it has passed, even if the file or folder appeared by then. A deadline
    // equal to now has not passed yet.
    if (isBefore(m_deadline, now)) {
        return finish(settings().mode == kFixTime ? returncode::kOk : returncode::kTimeout);
    }
    switch (settings().mode) {
    case kFileExist:
        return checkFile(now);
    case kDirExist:
        return pathExists(settings().directory) ? finish(returncode::kOk) : kStatusRunning;
    // Fixed-time mode and unknown modes keep running until the deadline.
    default:
        return kStatusRunning;
    }
}

// With size watching, at least two calls are needed: one that starts the watch and one at or after
// its deadline with the same size. E.g. with a 20 s watch, 100 bytes at 0 s and still 100 at 20 s
// gives Ok. If the size reads 150 at 10 s, the next call starts a new 20 s watch.
int ACTION_WAIT::checkFile(const DATETIME& now) {
    if (!pathExists(settings().file)) {
        return kStatusRunning;
    }
    if (!settings().fileSizeActive) {
        return finish(returncode::kOk);
    }
    // A file that exists but cannot be opened gives -1, which is watched like any other size.
    const std::int64_t size = fileSize(settings().file);
    if (!m_watching) {
        // The watch deadline counts from the call that first saw the file, not from Start; the
        // overall deadline can still end the wait first with Timeout.
        m_watchDeadline = addTimeUnits(now, settings().fileSizeUnit, settings().fileSizeTime);
        m_watchedSize = size;
        m_watching = true;
        return kStatusRunning;
    }
    if (size != m_watchedSize) {
        // The next check starts a new watch with the new size.
        m_watching = false;
        return kStatusRunning;
    }
    if (isBefore(now, m_watchDeadline)) {
        return kStatusRunning;
    }
    m_watching = false;
    return finish(returncode::kOk);
}

int ACTION_WAIT::finish(int returnCode) {
    // Without a run variable store, no results are written, but the status still becomes finished.
    if (VARLIST* store = runVariables()) {
        const Catalogue& catalogue = runCatalogue(*this);
        ResultWriter results(*store, {qualifier(), clearVars(), createVars()}, returnCode);
        results.setText("Mode", keywordOfCode(kModes, settings().mode));
        results.setInteger("Time", settings().time);
        results.setText("Unit", unitName(settings().unit, catalogue));
        if (settings().mode == kFileExist) {
            results.setText("File", settings().file);
            results.setInteger("WatchTime", settings().fileSizeTime);
            results.setText("WatchUnit", unitName(settings().fileSizeUnit, catalogue));
        } else if (settings().mode == kDirExist) {
            results.setText("Folder", settings().directory);
        }
    }
    m_status = kStatusFinished;
    return m_status;
}

std::string ACTION_WAIT::unitName(int unit, const Catalogue& catalogue) const {
    const std::string_view key = timeUnitDisplayKey(unit);
    return key.empty() ? std::string{} : catalogue.text("INFO", key);
}

// Declares the same names finish writes for the current mode, so the two must be changed together.
std::string ACTION_WAIT::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, "Mode", DataType::Text);
    declareResultVariable(declarations, "Time", DataType::Integer);
    declareResultVariable(declarations, "Unit", DataType::Text);
    if (settings().mode == kFileExist) {
        declareResultVariable(declarations, "File", DataType::Text);
        declareResultVariable(declarations, "WatchTime", DataType::Integer);
        declareResultVariable(declarations, "WatchUnit", DataType::Text);
    } else if (settings().mode == kDirExist) {
        declareResultVariable(declarations, "Folder", DataType::Text);
    }
    return declarations;
}

std::vector<InfoRow> ACTION_WAIT::FillInfoList(const Catalogue& catalogue) const {
    const WaitSettings& s = settings();
    const std::string time = std::to_string(s.time);
    const std::string unit = unitName(s.unit, catalogue);
    std::string mode;
    // Fixed-time mode shows its time inside the mode text; the other modes show it in a separate
    // time-out row below.
    if (s.mode == kFileExist) {
        mode = catalogue.text("INFO", "WaitFileExist", {s.file});
        if (s.fileSizeActive) {
            mode += ' ';
            mode += catalogue.text(
                "INFO", "WaitSizeOption",
                {std::to_string(s.fileSizeTime), unitName(s.fileSizeUnit, catalogue)});
        }
    } else if (s.mode == kDirExist) {
        mode = catalogue.text("INFO", "WaitDirExist", {s.directory});
    } else {
        mode = catalogue.text("INFO", "WaitFixTime", {time, unit});
    }
    InfoList rows = infoList(catalogue);
    rows.text("WaitMode", mode);
    if (s.mode != kFixTime) {
        rows.info("WaitTimeout", "WaitTimeout", {time, unit});
    }
    return rows;
}

} // namespace ravelin
