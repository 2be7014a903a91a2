#include "objects/system/action_wait.h"

#include "core/calendar_arithmetic.h"
#include "core/catalogue.h"
#include "core/result_writer.h"
#include "core/taskpool.h"
#include "core/time_units.h"
#include "core/varlist.h"
#include "objects/object_text.h"
#include "platform/cp1252.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace ravelin {

namespace {

using namespace wait_mode;

constexpr KeywordCode kModes[] = {
    {"fixtime", kFixTime},
    {"fileexist", kFileExist},
    {"direxist", kDirExist},
};

constexpr PropertyEntry kWaitTable[] = {
    {"Directory", ACTION_WAIT::kPropDirectory, PropertyStorage::ChildElement},
    {"File", ACTION_WAIT::kPropFile, PropertyStorage::ChildElement},
    {"FileSizeActive", ACTION_WAIT::kPropFileSizeActive, PropertyStorage::ChildElement},
    {"FileSizeTime", ACTION_WAIT::kPropFileSizeTime, PropertyStorage::ChildElement},
    {"FileSizeUnit", ACTION_WAIT::kPropFileSizeUnit, PropertyStorage::ChildElement},
    {"Mode", ACTION_WAIT::kPropMode, PropertyStorage::ChildElement},
    {"Time", ACTION_WAIT::kPropTime, PropertyStorage::ChildElement},
    {"Unit", ACTION_WAIT::kPropUnit, PropertyStorage::ChildElement},
};
static_assert(isSortedByName(kWaitTable));

bool pathExists(std::string_view path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(pathFromCp1252(path), error);
}

// The length of the file as a reader sees it; -1 when it cannot be opened.
std::int64_t fileSize(std::string_view path) {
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

void ACTION_WAIT::setSettings(WaitSettings settings) {
    m_settings = std::move(settings);
    setModified();
}

PropertyTable ACTION_WAIT::ownProperties() const {
    return kWaitTable;
}

std::optional<std::string> ACTION_WAIT::GetProperty(int id) const {
    switch (id) {
    case kPropMode:
        return std::string(keywordOfCode(kModes, m_settings.mode));
    case kPropTime:
        return std::to_string(m_settings.time);
    case kPropUnit:
        return std::string(timeUnitKeyword(m_settings.unit));
    case kPropFileSizeActive:
        return m_settings.fileSizeActive ? "1" : "0";
    case kPropFileSizeTime:
        return std::to_string(m_settings.fileSizeTime);
    case kPropFileSizeUnit:
        return std::string(timeUnitKeyword(m_settings.fileSizeUnit));
    case kPropFile:
        return m_settings.file;
    case kPropDirectory:
        return m_settings.directory;
    default:
        return ACTION::GetProperty(id);
    }
}

int ACTION_WAIT::SetProperty(int id, std::string_view value) {
    switch (id) {
    case kPropMode:
        m_settings.mode = codeOfKeyword(kModes, value);
        return 0;
    case kPropTime:
        m_settings.time = parseDecimal(value);
        return 0;
    case kPropUnit:
        m_settings.unit = timeUnitFromKeyword(value);
        return 0;
    case kPropFileSizeActive:
        m_settings.fileSizeActive = parseDecimal(value) != 0;
        return 0;
    case kPropFileSizeTime:
        m_settings.fileSizeTime = parseDecimal(value);
        return 0;
    case kPropFileSizeUnit:
        m_settings.fileSizeUnit = timeUnitFromKeyword(value);
        return 0;
    case kPropFile:
        m_settings.file = value;
        return 0;
    case kPropDirectory:
        m_settings.directory = value;
        return 0;
    default:
        return ACTION::SetProperty(id, value);
    }
}

int ACTION_WAIT::PrepareRun() {
    m_status = kStatusFinished;
    return ACTION::PrepareRun();
}

void ACTION_WAIT::Start(VARLIST& variables) {
    ACTION::Start(variables);
    m_deadline = addTimeUnits(job().clock().localNow(), m_settings.unit, m_settings.time);
    m_watching = false;
    m_status = kStatusRunning;
}

int ACTION_WAIT::Status() {
    if (m_status != kStatusRunning) {
        return m_status;
    }
    const DATETIME now = job().clock().localNow();
    if (isBefore(m_deadline, now)) {
        return finish(m_settings.mode == kFixTime ? returncode::kOk : returncode::kTimeout);
    }
    switch (m_settings.mode) {
    case kFileExist:
        return checkFile(now);
    case kDirExist:
        return pathExists(m_settings.directory) ? finish(returncode::kOk) : kStatusRunning;
    default:
        return kStatusRunning;
    }
}

int ACTION_WAIT::checkFile(const DATETIME& now) {
    if (!pathExists(m_settings.file)) {
        return kStatusRunning;
    }
    if (!m_settings.fileSizeActive) {
        return finish(returncode::kOk);
    }
    const std::int64_t size = fileSize(m_settings.file);
    if (!m_watching) {
        m_watchDeadline = addTimeUnits(now, m_settings.fileSizeUnit, m_settings.fileSizeTime);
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
    if (VARLIST* store = runVariables()) {
        const Catalogue& catalogue = runCatalogue(*this);
        ResultWriter results(*store, {qualifier(), clearVars(), createVars()}, returnCode);
        results.setText("Mode", keywordOfCode(kModes, m_settings.mode));
        results.setInteger("Time", m_settings.time);
        results.setText("Unit", unitName(m_settings.unit, catalogue));
        if (m_settings.mode == kFileExist) {
            results.setText("File", m_settings.file);
            results.setInteger("WatchTime", m_settings.fileSizeTime);
            results.setText("WatchUnit", unitName(m_settings.fileSizeUnit, catalogue));
        } else if (m_settings.mode == kDirExist) {
            results.setText("Folder", m_settings.directory);
        }
    }
    m_status = kStatusFinished;
    return m_status;
}

std::string ACTION_WAIT::unitName(int unit, const Catalogue& catalogue) const {
    const std::string_view key = timeUnitDisplayKey(unit);
    return key.empty() ? std::string{} : catalogue.text("INFO", key);
}

std::string ACTION_WAIT::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, "Mode", DataType::Text);
    declareResultVariable(declarations, "Time", DataType::Integer);
    declareResultVariable(declarations, "Unit", DataType::Text);
    if (m_settings.mode == kFileExist) {
        declareResultVariable(declarations, "File", DataType::Text);
        declareResultVariable(declarations, "WatchTime", DataType::Integer);
        declareResultVariable(declarations, "WatchUnit", DataType::Text);
    } else if (m_settings.mode == kDirExist) {
        declareResultVariable(declarations, "Folder", DataType::Text);
    }
    return declarations;
}

std::vector<InfoRow> ACTION_WAIT::FillInfoList(const Catalogue& catalogue) const {
    std::vector<InfoRow> rows = ACTION::FillInfoList(catalogue);
    const std::string time = std::to_string(m_settings.time);
    const std::string unit = unitName(m_settings.unit, catalogue);
    std::string mode;
    if (m_settings.mode == kFileExist) {
        mode = catalogue.text("INFO", "WaitFileExist", {m_settings.file});
        if (m_settings.fileSizeActive) {
            mode += ' ';
            mode += catalogue.text("INFO", "WaitSizeOption",
                                   {std::to_string(m_settings.fileSizeTime),
                                    unitName(m_settings.fileSizeUnit, catalogue)});
        }
    } else if (m_settings.mode == kDirExist) {
        mode = catalogue.text("INFO", "WaitDirExist", {m_settings.directory});
    } else {
        mode = catalogue.text("INFO", "WaitFixTime", {time, unit});
    }
    rows.push_back({catalogue.text("INFOPROMPT", "WaitMode"), mode});
    if (m_settings.mode != kFixTime) {
        rows.push_back({catalogue.text("INFOPROMPT", "WaitTimeout"),
                        catalogue.text("INFO", "WaitTimeout", {time, unit})});
    }
    return rows;
}

} // namespace ravelin
