/*
 * Delete-files action object: a sorted property table maps stored names to fields of
 * DeleteFilesSettings, and ReadXml/WriteXml add the folder, include and exclude lists.
 * makeWorkerBody packs settings, qualifier and variable flags into a job that runDeleteFiles
 * executes on a worker thread. FillInfoList describes the same settings as info rows, with one row
 * for the empty-folder options chosen by emptyDirsKey.
 */
#include "objects/files/action_delete_files.h"

#include "core/catalogue.h"
#include "objects/files/delete_files_run.h"
#include "xml/xml_document.h"

namespace ravelin {

namespace {

using namespace file_property;
using S = DeleteFilesSettings;
using A = AgeFilter;
using enum PropertyStorage;

// The AgeFilter entries match those of the copy and rename tables, plus the two empty-folder
// flags.
constexpr auto kDeleteTable = settingsTable<S>({
    {"DeleteEmptyDirs", kDeleteEmptyDirs, ChildElement, codec::flag<&S::deleteEmptyDirs>()},
    {"DeleteEmptySubDirs", kDeleteEmptySubDirs, ChildElement,
     codec::flag<&S::deleteEmptySubDirs>()},
    {"DeltaTime", kDeltaTime, ChildElement, codec::integer<&S::age, &A::deltaTime>()},
    {"DeltaUnit", kDeltaUnit, ChildElement, codec::timeUnit<&S::age, &A::deltaUnit>()},
    {"OlderThanDelta", kOlderThanDelta, ChildElement, codec::flag<&S::age, &A::olderThanDelta>()},
    {"SubDirs", kSubDirs, ChildElement, codec::flag<&S::subDirs>()},
    {"YoungerThanDelta", kYoungerThanDelta, ChildElement,
     codec::flag<&S::age, &A::youngerThanDelta>()},
});
static_assert(isSortedByName(kDeleteTable));

// Both flags give the combined key, and one flag gives its own key. With neither, the empty key
// tells FillInfoList to leave the row out.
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

PropertyTable ACTION_DELETE_FILES::ownProperties() const {
    return kDeleteTable;
}

void ACTION_DELETE_FILES::ReadXml(const XmlCtlElement& element) {
    WithSettings::ReadXml(element);
    DeleteFilesSettings& s = settingsBeingRead();
    // Folders are single-field names here, unlike the copy action's tab-separated pairs.
    s.folders = readNameList(element, "DIRECTORIES", "DIR");
    s.includes = readNameList(element, "INCLUDES", "FILE");
    s.excludes = readNameList(element, "EXCLUDES", "FILE");
}

void ACTION_DELETE_FILES::WriteXml(XmlCtlElement& element) const {
    WithSettings::WriteXml(element);
    element.AddChild("DIRECTORIES").AddListChildren("DIR", "Name", settings().folders, '\n');
    element.AddChild("INCLUDES").AddListChildren("FILE", "Name", settings().includes, '\n');
    element.AddChild("EXCLUDES").AddListChildren("FILE", "Name", settings().excludes, '\n');
}

std::string ACTION_DELETE_FILES::ResultVariables() const {
    std::string declarations;
    // All four results are integers, declared in this order.
    for (const char* name :
         {"TotalFilesDeleted", "FilesNotDeleted", "TotalKbDeleted", "TotalMbDeleted"}) {
        declareResultVariable(declarations, name, DataType::Integer);
    }
    return declarations;
}

std::vector<InfoRow> ACTION_DELETE_FILES::FillInfoList(const Catalogue& catalogue) const {
    InfoList rows = infoList(catalogue);
    for (const std::string_view line : listLines(settings().folders)) {
        // One text row per line of folders.
        rows.text("DeleteFolder", std::string(line));
    }
    rows.text("DeleteInclude", patternsInfo(settings().includes, "IncludeAll", catalogue))
        .text("DeleteExclude", patternsInfo(settings().excludes, "IncludeNone", catalogue))
        .text("DeleteOptions", subDirsInfo(settings().subDirs, catalogue));
    // Example: deleteEmptyDirs false and deleteEmptySubDirs true give "DelEmptySubDirs"; both
    // false add no row.
    if (const std::string_view key = emptyDirsKey(settings()); !key.empty()) {
        rows.info("DeleteEmptyDirs", key);
    }
    return rows;
}

WorkerBody ACTION_DELETE_FILES::makeWorkerBody() {
    // The qualifier becomes an owned string inside the job, which the lambda takes by move.
    DeleteFilesJob job{settings(), std::string(qualifier()), clearVars(), createVars()};
    return [job = std::move(job)](WorkerContext& context) { runDeleteFiles(job, context); };
}

} // namespace ravelin
