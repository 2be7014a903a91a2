/*
 * Copy-files action object: a sorted property table maps stored names to fields of
 * CopyFilesSettings, and ReadXml/WriteXml add the folder-pair, include and exclude lists around
 * the base class's handling. makeWorkerBody opens the protocol file on the engine's thread. It
 * then packs the settings, retry values, qualifier and variable flags into a job that runCopyFiles
 * executes on the worker. Status closes the protocol file once the base reports anything other
 * than running, so the file stays open for the whole worker run.
 */
#include "objects/files/action_copy_files.h"

#include "core/catalogue.h"
#include "objects/files/copy_files_run.h"
#include "xml/xml_document.h"

namespace ravelin {

namespace {

using namespace file_property;
using S = CopyFilesSettings;
using A = AgeFilter;
using enum PropertyStorage;

// Each entry ties a stored name and property id to a codec for one settings field; the two-pointer
// codecs reach into the nested AgeFilter.
constexpr auto kCopyTable = settingsTable<S>({
    {"DeltaTime", kDeltaTime, ChildElement, codec::integer<&S::age, &A::deltaTime>()},
    {"DeltaUnit", kDeltaUnit, ChildElement, codec::timeUnit<&S::age, &A::deltaUnit>()},
    {"DestExistsNot", kDestExistsNot, ChildElement, codec::flag<&S::destExistsNot>()},
    {"EmptyDirs", kEmptyDirs, ChildElement, codec::flag<&S::emptyDirs>()},
    {"NewerThanDest", kNewerThanDest, ChildElement, codec::flag<&S::newerThanDest>()},
    {"OlderThanDelta", kOlderThanDelta, ChildElement, codec::flag<&S::age, &A::olderThanDelta>()},
    {"SubDirs", kSubDirs, ChildElement, codec::flag<&S::subDirs>()},
    {"YoungerThanDelta", kYoungerThanDelta, ChildElement,
     codec::flag<&S::age, &A::youngerThanDelta>()},
});
// An entry added out of name order fails the build here.
static_assert(isSortedByName(kCopyTable));

// Field names of one folder-pair record, tab-separated like the fields inside each line of
// folderPairs.
constexpr std::string_view kPairFields = "Source\tDest";

} // namespace

PropertyTable ACTION_COPY_FILES::ownProperties() const {
    return kCopyTable;
}

void ACTION_COPY_FILES::ReadXml(const XmlCtlElement& element) {
    WithSettings::ReadXml(element);
    CopyFilesSettings& s = settingsBeingRead();
    // The lists are not in the property table, so they are read separately into the settings being
    // filled.
    s.folderPairs = readRecordList(element, "DIRECTORIES", "DIR", kPairFields);
    s.includes = readNameList(element, "INCLUDES", "FILE");
    s.excludes = readNameList(element, "EXCLUDES", "FILE");
}

void ACTION_COPY_FILES::WriteXml(XmlCtlElement& element) const {
    WithSettings::WriteXml(element);
    element.AddChild("DIRECTORIES")
        .AddRecordChildren(settings().folderPairs, '\t', '\n', "DIR", kPairFields);
    element.AddChild("INCLUDES").AddListChildren("FILE", "Name", settings().includes, '\n');
    element.AddChild("EXCLUDES").AddListChildren("FILE", "Name", settings().excludes, '\n');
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
    InfoList rows = infoList(catalogue);
    for (const std::string_view line : listLines(settings().folderPairs)) {
        rows.info("CopyFolder", "CopyFilePair", pairFields(line));
    }
    return rows.text("CopyInclude", patternsInfo(settings().includes, "IncludeAll", catalogue))
        .text("CopyExclude", patternsInfo(settings().excludes, "IncludeNone", catalogue))
        .text("CopyOptions", subDirsInfo(settings().subDirs, catalogue));
}

int ACTION_COPY_FILES::Status() {
    const int status = WithSettings::Status();
    if (status != kStatusRunning) {
        // This runs on every poll after the worker stops, not only on the first.
        closeProtocolFile();
    }
    return status;
}

WorkerBody ACTION_COPY_FILES::makeWorkerBody() {
    // Opened here, on the engine's thread, because the path is expanded with the token's store.
    if (openProtocolFile() == ProtocolOpening::Refused) {
        // No job is built: the worker only sets return code Error.
        return
            [](WorkerContext& context) { context.variables().setReturnCode(returncode::kError); };
    }
    CopyFilesJob job{settings(),     m_retry,     std::string(qualifier()),
                     protocolFile(), clearVars(), createVars()};
    return [job = std::move(job)](WorkerContext& context) { runCopyFiles(job, context); };
}

} // namespace ravelin
