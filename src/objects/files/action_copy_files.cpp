#include "objects/files/action_copy_files.h"

#include "core/catalogue.h"
#include "objects/files/copy_files_run.h"
#include "xml/xml_document.h"

namespace ravelin {

namespace {

using namespace file_property;

constexpr PropertyEntry kCopyTable[] = {
    {"DeltaTime", kDeltaTime, PropertyStorage::ChildElement},
    {"DeltaUnit", kDeltaUnit, PropertyStorage::ChildElement},
    {"DestExistsNot", kDestExistsNot, PropertyStorage::ChildElement},
    {"EmptyDirs", kEmptyDirs, PropertyStorage::ChildElement},
    {"NewerThanDest", kNewerThanDest, PropertyStorage::ChildElement},
    {"OlderThanDelta", kOlderThanDelta, PropertyStorage::ChildElement},
    {"SubDirs", kSubDirs, PropertyStorage::ChildElement},
    {"YoungerThanDelta", kYoungerThanDelta, PropertyStorage::ChildElement},
};
static_assert(isSortedByName(kCopyTable));

constexpr std::string_view kPairFields = "Source\tDest";

} // namespace

void ACTION_COPY_FILES::setSettings(CopyFilesSettings settings) {
    m_settings = std::move(settings);
    setModified();
}

PropertyTable ACTION_COPY_FILES::ownProperties() const {
    return kCopyTable;
}

std::optional<std::string> ACTION_COPY_FILES::GetProperty(int id) const {
    if (auto value = ageFilterProperty(m_settings.age, id)) {
        return value;
    }
    switch (id) {
    case kNewerThanDest:
        return flagText(m_settings.newerThanDest);
    case kDestExistsNot:
        return flagText(m_settings.destExistsNot);
    case kSubDirs:
        return flagText(m_settings.subDirs);
    case kEmptyDirs:
        return flagText(m_settings.emptyDirs);
    default:
        return WorkerAction::GetProperty(id);
    }
}

int ACTION_COPY_FILES::SetProperty(int id, std::string_view value) {
    if (setAgeFilterProperty(m_settings.age, id, value)) {
        return 0;
    }
    switch (id) {
    case kNewerThanDest:
        m_settings.newerThanDest = flagValue(value);
        return 0;
    case kDestExistsNot:
        m_settings.destExistsNot = flagValue(value);
        return 0;
    case kSubDirs:
        m_settings.subDirs = flagValue(value);
        return 0;
    case kEmptyDirs:
        m_settings.emptyDirs = flagValue(value);
        return 0;
    default:
        return WorkerAction::SetProperty(id, value);
    }
}

int ACTION_COPY_FILES::ReadXml(const XmlCtlElement& element) {
    if (const int status = WorkerAction::ReadXml(element); status < 0) {
        return status;
    }
    const XmlCtlElement* pairs = element.FindChild("DIRECTORIES");
    m_settings.folderPairs =
        pairs ? pairs->JoinRecordChildren(kMaxFileList, '\t', '\n', "DIR", kPairFields) : "";
    const XmlCtlElement* includes = element.FindChild("INCLUDES");
    m_settings.includes =
        includes ? includes->JoinListChildren("FILE", "Name", kMaxFileList, '\n') : "";
    const XmlCtlElement* excludes = element.FindChild("EXCLUDES");
    m_settings.excludes =
        excludes ? excludes->JoinListChildren("FILE", "Name", kMaxFileList, '\n') : "";
    return 0;
}

int ACTION_COPY_FILES::WriteXml(XmlCtlElement& element) const {
    if (const int status = WorkerAction::WriteXml(element); status < 0) {
        return status;
    }
    element.AddChild("DIRECTORIES")
        .AddRecordChildren(m_settings.folderPairs, '\t', '\n', "DIR", kPairFields);
    element.AddChild("INCLUDES").AddListChildren("FILE", "Name", m_settings.includes, '\n');
    element.AddChild("EXCLUDES").AddListChildren("FILE", "Name", m_settings.excludes, '\n');
    return 0;
}

std::string ACTION_COPY_FILES::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, "ProtocolFile", DataType::Text);
    declareResultVariable(declarations, "TotalFilesCopied", DataType::Integer);
    declareResultVariable(declarations, "FilesNotCopied", DataType::Integer);
    declareResultVariable(declarations, "TotalKbCopied", DataType::Integer);
    declareResultVariable(declarations, "TotalMbCopied", DataType::Integer);
    declareResultVariable(declarations, "FileNamesNotCopied", DataType::Text);
    declareResultVariable(declarations, "FileNamesCopied", DataType::Text);
    return declarations;
}

std::vector<InfoRow> ACTION_COPY_FILES::FillInfoList(const Catalogue& catalogue) const {
    std::vector<InfoRow> rows = WorkerAction::FillInfoList(catalogue);
    for (const std::string_view line : listLines(m_settings.folderPairs)) {
        const std::size_t tab = line.find('\t');
        const std::string source(line.substr(0, tab));
        const std::string dest(tab == std::string_view::npos ? "" : line.substr(tab + 1));
        rows.push_back({infoPrompt("CopyFolder", catalogue),
                        catalogue.text("INFO", "CopyFilePair", {source, dest})});
    }
    rows.push_back({infoPrompt("CopyInclude", catalogue),
                    patternsInfo(m_settings.includes, "IncludeAll", catalogue)});
    rows.push_back({infoPrompt("CopyExclude", catalogue),
                    patternsInfo(m_settings.excludes, "IncludeNone", catalogue)});
    rows.push_back(
        {infoPrompt("CopyOptions", catalogue), subDirsInfo(m_settings.subDirs, catalogue)});
    return rows;
}

int ACTION_COPY_FILES::Status() {
    const int status = WorkerAction::Status();
    if (status != kStatusRunning) {
        closeProtocolFile();
    }
    return status;
}

WorkerBody ACTION_COPY_FILES::makeWorkerBody() {
    // Opened here, on the engine's thread, because the path is expanded with the token's store.
    openProtocolFile();
    CopyFilesJob job{m_settings,     m_retry,     std::string(qualifier()),
                     protocolFile(), clearVars(), createVars()};
    return [job = std::move(job)](WorkerContext& context) { runCopyFiles(job, context); };
}

} // namespace ravelin
