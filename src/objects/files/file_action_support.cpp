/*
 * Helpers shared by the file actions. They read the folder and pattern lists of the XML form into
 * line-feed separated text and build the information texts from them. They split that text back
 * into lines and tab-separated pairs, turn a folder setting into a path, and fit 64-bit counts
 * into result variables. The list helpers share the kMaxFileList limit, and the path helpers log
 * refusals through the worker context.
 */
#include "objects/files/file_action_support.h"

#include "core/catalogue.h"
#include "core/info_row.h"
#include "core/varlist.h"
#include "core/worker_action.h"
#include "objects/files/wildcard.h"
#include "xml/xml_document.h"

#include <algorithm>
#include <limits>

namespace ravelin {

std::string readNameList(const XmlCtlElement& element, std::string_view listName,
                         std::string_view item) {
    const XmlCtlElement* list = element.FindChild(listName);
    return list != nullptr ? list->JoinListChildren(item, "Name", kMaxFileList, '\n') : "";
}

std::string readRecordList(const XmlCtlElement& element, std::string_view listName,
                           std::string_view item, std::string_view fields) {
    const XmlCtlElement* list = element.FindChild(listName);
    return list != nullptr ? list->JoinRecordChildren(kMaxFileList, '\t', '\n', item, fields) : "";
}

std::string patternsInfo(std::string_view list, std::string_view blankKey,
                         const Catalogue& catalogue) {
    if (isBlankList(list)) {
        return catalogue.text("INFO", blankKey);
    }
    return singleLineText(list, ", ");
}

std::string subDirsInfo(bool subDirs, const Catalogue& catalogue) {
    return catalogue.text("INFO", subDirs ? "SubDirInclude" : "SubDirExclude");
}

// The views point into list, so the caller's buffer must outlive the result. A last line without a
// line feed is taken whole because substr(0, npos) runs to the end. For example "a\n\nb\n" gives
// "a", "", "b": an inner empty line is kept, and the final line feed only empties list.
std::vector<std::string_view> listLines(std::string_view list) {
    std::vector<std::string_view> lines;
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        lines.push_back(list.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        list.remove_prefix(end + 1);
    }
    return lines;
}

// Only the first tab splits the line, so "x\ty\tz" gives "x" and "y\tz".
std::vector<std::string> pairFields(std::string_view line) {
    const std::size_t tab = line.find('\t');
    return {std::string(line.substr(0, tab)),
            std::string(tab == std::string_view::npos ? "" : line.substr(tab + 1))};
}

ExpandedPath folderPath(std::string_view setting, const VARLIST& variables) {
    ExpandedPath expanded = expandPathSetting(setting, variables);
    std::string& path = expanded.path;
    std::replace(path.begin(), path.end(), '\\', '/');
    // The size check keeps a lone "/" as the root. For example "C:\data\\" becomes "C:/data//"
    // after the replace and then "C:/data".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return expanded;
}

std::optional<std::string> folderPathOrRefusal(std::string_view setting, WorkerContext& context) {
    ExpandedPath expanded = folderPath(setting, context.variables());
    if (!expanded.ok()) {
        context.log(3, expanded.refusalKey(), expanded.refusalParams());
        return std::nullopt;
    }
    return std::move(expanded.path);
}

// For example 5,000,000,000 becomes 2147483647 instead of wrapping to a negative number.
std::int32_t resultInteger(std::uint64_t value) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(std::min(value, kMax));
}

} // namespace ravelin
