/*
 * Rename-files action object: a sorted property table holds the age filter and subfolder flag, and
 * XML handling covers the folder list and the tab-separated old/new pattern pairs. makeWorkerBody
 * builds a job that runRenameFiles executes on a worker thread. renamedName derives each new name:
 * it walks the pairs in order, shortens a trailing "*.*" and matches the old pattern. It then
 * fills the new pattern's stars with the disk bytes that wildPart cuts out of the name.
 */
#include "objects/files/action_rename_files.h"

#include "core/catalogue.h"
#include "objects/files/rename_files_run.h"
#include "objects/files/wildcard.h"
#include "platform/cp1252.h"
#include "xml/xml_document.h"

namespace ravelin {

namespace {

using namespace file_property;
using S = RenameFilesSettings;
using A = AgeFilter;
using enum PropertyStorage;

constexpr auto kRenameTable = settingsTable<S>({
    {"DeltaTime", kDeltaTime, ChildElement, codec::integer<&S::age, &A::deltaTime>()},
    {"DeltaUnit", kDeltaUnit, ChildElement, codec::timeUnit<&S::age, &A::deltaUnit>()},
    {"OlderThanDelta", kOlderThanDelta, ChildElement, codec::flag<&S::age, &A::olderThanDelta>()},
    {"SubDirs", kSubDirs, ChildElement, codec::flag<&S::subDirs>()},
    {"YoungerThanDelta", kYoungerThanDelta, ChildElement,
     codec::flag<&S::age, &A::youngerThanDelta>()},
});
static_assert(isSortedByName(kRenameTable));

// Field names of one pair record, matching the tab inside each line of pairs.
constexpr std::string_view kPairFields = "Old\tNew";

// "abc*.*" works as "abc*"; "*.*" itself stays.
std::string_view shortened(std::string_view pattern) {
    if (pattern.size() > 3 && pattern.ends_with("*.*")) {
        pattern.remove_suffix(2);
    }
    return pattern;
}

// The bytes on disk of what the stars of pattern stood for in name: from the first star up to
// the characters after the last one.
std::string_view wildPart(const DiskName& name, std::string_view pattern) {
    // The span starts at the first star's index and stops as many characters before the end as
    // follow the last star. Example: "ab*cd" on "abXYcd" gives from 2, tail 2 and span "XY".
    // "a*b*c" on "aXbYc" gives "XbY", with the literal b included.
    const std::size_t length = name.matched().size();
    const std::size_t firstStar = pattern.find('*');
    const std::size_t lastStar = pattern.rfind('*');
    const std::size_t from = firstStar == std::string_view::npos ? pattern.size() : firstStar;
    const std::size_t tail =
        lastStar == std::string_view::npos ? pattern.size() : pattern.size() - lastStar - 1;
    // The tail check comes first, so length - tail cannot wrap. A pattern with no star, or a star
    // that took nothing, gives an empty span.
    if (tail > length || from >= length - tail) {
        return {};
    }
    return name.nativeSpan(from, length - tail);
}

} // namespace

std::optional<std::string> renamedName(const DiskName& name, std::string_view pairs) {
    for (const std::string_view line : listLines(pairs)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            break;
        }
        const std::string_view oldPattern = shortened(line.substr(0, tab));
        const std::string_view newPattern = shortened(line.substr(tab + 1));
        // An empty old pattern is skipped rather than matched.
        if (oldPattern.empty() || !matchWildcard(name.matched(), oldPattern, true)) {
            continue;
        }
        const std::string_view wild = wildPart(name, oldPattern);
        std::string renamed;
        for (const char c : newPattern) {
            if (c == '*') {
                renamed += wild;
            } else {
                // Literal characters are converted one at a time from CP1252 to UTF-8, while star
                // bytes are appended unconverted. Example: the pair "*.txt", tab, "*.bak" on
                // "report.txt" gives wild part "report" and the new name "report.bak".
                renamed += cp1252ToUtf8(std::string_view(&c, 1));
            }
        }
        // An empty new pattern yields an empty string, not nullopt.
        return renamed;
    }
    return std::nullopt;
}

PropertyTable ACTION_RENAME_FILES::ownProperties() const {
    return kRenameTable;
}

void ACTION_RENAME_FILES::ReadXml(const XmlCtlElement& element) {
    WithSettings::ReadXml(element);
    RenameFilesSettings& s = settingsBeingRead();
    s.folders = readNameList(element, "DIRECTORIES", "DIR");
    // Pairs are Old and New fields joined by a tab, one pair per line.
    s.pairs = readRecordList(element, "FILES", "FILE", kPairFields);
}

void ACTION_RENAME_FILES::WriteXml(XmlCtlElement& element) const {
    WithSettings::WriteXml(element);
    element.AddChild("DIRECTORIES").AddListChildren("DIR", "Name", settings().folders, '\n');
    element.AddChild("FILES").AddRecordChildren(settings().pairs, '\t', '\n', "FILE", kPairFields);
}

std::string ACTION_RENAME_FILES::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, "FilesRenamed", DataType::Integer);
    declareResultVariable(declarations, "FilesNotRenamed", DataType::Integer);
    return declarations;
}

std::vector<InfoRow> ACTION_RENAME_FILES::FillInfoList(const Catalogue& catalogue) const {
    InfoList rows = infoList(catalogue);
    for (const std::string_view line : listLines(settings().folders)) {
        rows.text("RenameFolder", std::string(line));
    }
    for (const std::string_view line : listLines(settings().pairs)) {
        rows.info("RenameFile", "RenameFilePair", pairFields(line));
    }
    // The rows are one per folder and one per pair line, then the subfolder option.
    return rows.text("RenameOptions", subDirsInfo(settings().subDirs, catalogue));
}

WorkerBody ACTION_RENAME_FILES::makeWorkerBody() {
    RenameFilesJob job{settings(), std::string(qualifier()), clearVars(), createVars()};
    return [job = std::move(job)](WorkerContext& context) { runRenameFiles(job, context); };
}

} // namespace ravelin
