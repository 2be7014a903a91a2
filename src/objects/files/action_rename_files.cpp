#include "objects/files/action_rename_files.h"

#include "core/catalogue.h"
#include "objects/files/rename_files_run.h"
#include "objects/files/wildcard.h"
#include "xml/xml_document.h"

namespace ravelin {

namespace {

using namespace file_property;

constexpr PropertyEntry kRenameTable[] = {
    {"DeltaTime", kDeltaTime, PropertyStorage::ChildElement},
    {"DeltaUnit", kDeltaUnit, PropertyStorage::ChildElement},
    {"OlderThanDelta", kOlderThanDelta, PropertyStorage::ChildElement},
    {"SubDirs", kSubDirs, PropertyStorage::ChildElement},
    {"YoungerThanDelta", kYoungerThanDelta, PropertyStorage::ChildElement},
};
static_assert(isSortedByName(kRenameTable));

constexpr std::string_view kPairFields = "Old\tNew";

// "abc*.*" works as "abc*"; "*.*" itself stays.
std::string_view shortened(std::string_view pattern) {
    if (pattern.size() > 3 && pattern.ends_with("*.*")) {
        pattern.remove_suffix(2);
    }
    return pattern;
}

// What the stars of pattern stood for in name: from the first star up to the characters after
// the last one.
std::string_view wildPart(std::string_view name, std::string_view pattern) {
    const std::size_t firstStar = pattern.find('*');
    const std::size_t lastStar = pattern.rfind('*');
    const std::size_t from = firstStar == std::string_view::npos ? pattern.size() : firstStar;
    const std::size_t tail =
        lastStar == std::string_view::npos ? pattern.size() : pattern.size() - lastStar - 1;
    if (tail > name.size() || from >= name.size() - tail) {
        return {};
    }
    return name.substr(from, name.size() - tail - from);
}

} // namespace

std::optional<std::string> renamedName(std::string_view name, std::string_view pairs) {
    for (const std::string_view line : listLines(pairs)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            break;
        }
        const std::string_view oldPattern = shortened(line.substr(0, tab));
        const std::string_view newPattern = shortened(line.substr(tab + 1));
        if (oldPattern.empty() || !matchWildcard(name, oldPattern, true)) {
            continue;
        }
        const std::string_view wild = wildPart(name, oldPattern);
        std::string renamed;
        for (const char c : newPattern) {
            if (c == '*') {
                renamed += wild;
            } else {
                renamed += c;
            }
        }
        return renamed;
    }
    return std::nullopt;
}

void ACTION_RENAME_FILES::setSettings(RenameFilesSettings settings) {
    m_settings = std::move(settings);
    setModified();
}

PropertyTable ACTION_RENAME_FILES::ownProperties() const {
    return kRenameTable;
}

std::optional<std::string> ACTION_RENAME_FILES::GetProperty(int id) const {
    if (auto value = ageFilterProperty(m_settings.age, id)) {
        return value;
    }
    if (id == kSubDirs) {
        return flagText(m_settings.subDirs);
    }
    return WorkerAction::GetProperty(id);
}

int ACTION_RENAME_FILES::SetProperty(int id, std::string_view value) {
    if (setAgeFilterProperty(m_settings.age, id, value)) {
        return 0;
    }
    if (id == kSubDirs) {
        m_settings.subDirs = flagValue(value);
        return 0;
    }
    return WorkerAction::SetProperty(id, value);
}

int ACTION_RENAME_FILES::ReadXml(const XmlCtlElement& element) {
    if (const int status = WorkerAction::ReadXml(element); status < 0) {
        return status;
    }
    const XmlCtlElement* folders = element.FindChild("DIRECTORIES");
    m_settings.folders =
        folders ? folders->JoinListChildren("DIR", "Name", kMaxFileList, '\n') : "";
    const XmlCtlElement* pairs = element.FindChild("FILES");
    m_settings.pairs =
        pairs ? pairs->JoinRecordChildren(kMaxFileList, '\t', '\n', "FILE", kPairFields) : "";
    return 0;
}

int ACTION_RENAME_FILES::WriteXml(XmlCtlElement& element) const {
    if (const int status = WorkerAction::WriteXml(element); status < 0) {
        return status;
    }
    element.AddChild("DIRECTORIES").AddListChildren("DIR", "Name", m_settings.folders, '\n');
    element.AddChild("FILES").AddRecordChildren(m_settings.pairs, '\t', '\n', "FILE", kPairFields);
    return 0;
}

std::string ACTION_RENAME_FILES::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, "FilesRenamed", DataType::Integer);
    declareResultVariable(declarations, "FilesNotRenamed", DataType::Integer);
    return declarations;
}

std::vector<InfoRow> ACTION_RENAME_FILES::FillInfoList(const Catalogue& catalogue) const {
    std::vector<InfoRow> rows = WorkerAction::FillInfoList(catalogue);
    for (const std::string_view line : listLines(m_settings.folders)) {
        rows.push_back({infoPrompt("RenameFolder", catalogue), std::string(line)});
    }
    for (const std::string_view line : listLines(m_settings.pairs)) {
        const std::size_t tab = line.find('\t');
        const std::string oldPattern(line.substr(0, tab));
        const std::string newPattern(tab == std::string_view::npos ? "" : line.substr(tab + 1));
        rows.push_back({infoPrompt("RenameFile", catalogue),
                        catalogue.text("INFO", "RenameFilePair", {oldPattern, newPattern})});
    }
    rows.push_back(
        {infoPrompt("RenameOptions", catalogue), subDirsInfo(m_settings.subDirs, catalogue)});
    return rows;
}

WorkerBody ACTION_RENAME_FILES::makeWorkerBody() {
    RenameFilesJob job{m_settings, std::string(qualifier()), clearVars(), createVars()};
    return [job = std::move(job)](WorkerContext& context) { runRenameFiles(job, context); };
}

} // namespace ravelin
