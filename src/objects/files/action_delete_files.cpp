#include "objects/files/action_delete_files.h"

#include "core/catalogue.h"
#include "objects/files/delete_files_run.h"
#include "xml/xml_document.h"

namespace ravelin {

namespace {

using namespace file_property;

constexpr PropertyEntry kDeleteTable[] = {
    {"DeleteEmptyDirs", kDeleteEmptyDirs, PropertyStorage::ChildElement},
    {"DeleteEmptySubDirs", kDeleteEmptySubDirs, PropertyStorage::ChildElement},
    {"DeltaTime", kDeltaTime, PropertyStorage::ChildElement},
    {"DeltaUnit", kDeltaUnit, PropertyStorage::ChildElement},
    {"OlderThanDelta", kOlderThanDelta, PropertyStorage::ChildElement},
    {"SubDirs", kSubDirs, PropertyStorage::ChildElement},
    {"YoungerThanDelta", kYoungerThanDelta, PropertyStorage::ChildElement},
};
static_assert(isSortedByName(kDeleteTable));

std::string readList(const XmlCtlElement& element, std::string_view listName) {
    const XmlCtlElement* list = element.FindChild(listName);
    const std::string_view child = listName == "DIRECTORIES" ? "DIR" : "FILE";
    return list ? list->JoinListChildren(child, "Name", kMaxFileList, '\n') : "";
}

std::string_view emptyDirsKey(const DeleteFilesSettings& settings) {
    if (settings.deleteEmptyDirs && settings.deleteEmptySubDirs) {
        return "DelEmptyDirsAndSubDirs";
    }
    if (settings.deleteEmptyDirs) {
        return "DelEmptyDirs";
    }
    return settings.deleteEmptySubDirs ? "DelEmptySubDirs" : "";
}

} // namespace

void ACTION_DELETE_FILES::setSettings(DeleteFilesSettings settings) {
    m_settings = std::move(settings);
    setModified();
}

PropertyTable ACTION_DELETE_FILES::ownProperties() const {
    return kDeleteTable;
}

std::optional<std::string> ACTION_DELETE_FILES::GetProperty(int id) const {
    if (auto value = ageFilterProperty(m_settings.age, id)) {
        return value;
    }
    switch (id) {
    case kDeleteEmptyDirs:
        return flagText(m_settings.deleteEmptyDirs);
    case kDeleteEmptySubDirs:
        return flagText(m_settings.deleteEmptySubDirs);
    case kSubDirs:
        return flagText(m_settings.subDirs);
    default:
        return WorkerAction::GetProperty(id);
    }
}

int ACTION_DELETE_FILES::SetProperty(int id, std::string_view value) {
    if (setAgeFilterProperty(m_settings.age, id, value)) {
        return 0;
    }
    switch (id) {
    case kDeleteEmptyDirs:
        m_settings.deleteEmptyDirs = flagValue(value);
        return 0;
    case kDeleteEmptySubDirs:
        m_settings.deleteEmptySubDirs = flagValue(value);
        return 0;
    case kSubDirs:
        m_settings.subDirs = flagValue(value);
        return 0;
    default:
        return WorkerAction::SetProperty(id, value);
    }
}

int ACTION_DELETE_FILES::ReadXml(const XmlCtlElement& element) {
    if (const int status = WorkerAction::ReadXml(element); status < 0) {
        return status;
    }
    m_settings.folders = readList(element, "DIRECTORIES");
    m_settings.includes = readList(element, "INCLUDES");
    m_settings.excludes = readList(element, "EXCLUDES");
    return 0;
}

int ACTION_DELETE_FILES::WriteXml(XmlCtlElement& element) const {
    if (const int status = WorkerAction::WriteXml(element); status < 0) {
        return status;
    }
    element.AddChild("DIRECTORIES").AddListChildren("DIR", "Name", m_settings.folders, '\n');
    element.AddChild("INCLUDES").AddListChildren("FILE", "Name", m_settings.includes, '\n');
    element.AddChild("EXCLUDES").AddListChildren("FILE", "Name", m_settings.excludes, '\n');
    return 0;
}

std::string ACTION_DELETE_FILES::ResultVariables() const {
    std::string declarations;
    for (const char* name :
         {"TotalFilesDeleted", "FilesNotDeleted", "TotalKbDeleted", "TotalMbDeleted"}) {
        declareResultVariable(declarations, name, DataType::Integer);
    }
    return declarations;
}

std::vector<InfoRow> ACTION_DELETE_FILES::FillInfoList(const Catalogue& catalogue) const {
    std::vector<InfoRow> rows = WorkerAction::FillInfoList(catalogue);
    for (const std::string_view line : listLines(m_settings.folders)) {
        rows.push_back({infoPrompt("DeleteFolder", catalogue), std::string(line)});
    }
    rows.push_back({infoPrompt("DeleteInclude", catalogue),
                    patternsInfo(m_settings.includes, "IncludeAll", catalogue)});
    rows.push_back({infoPrompt("DeleteExclude", catalogue),
                    patternsInfo(m_settings.excludes, "IncludeNone", catalogue)});
    rows.push_back(
        {infoPrompt("DeleteOptions", catalogue), subDirsInfo(m_settings.subDirs, catalogue)});
    if (const std::string_view key = emptyDirsKey(m_settings); !key.empty()) {
        rows.push_back({infoPrompt("DeleteEmptyDirs", catalogue), catalogue.text("INFO", key)});
    }
    return rows;
}

WorkerBody ACTION_DELETE_FILES::makeWorkerBody() {
    DeleteFilesJob job{m_settings, std::string(qualifier()), clearVars(), createVars()};
    return [job = std::move(job)](WorkerContext& context) { runDeleteFiles(job, context); };
}

} // namespace ravelin
