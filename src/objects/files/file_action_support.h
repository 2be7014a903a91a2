#pragma once

// What the copy, delete and rename actions have in common: the ids of their shared properties,
// their folder and pattern lists in the file form, information texts, and how a folder setting
// becomes a path.

#include "core/path_setting.h"
#include "objects/files/file_set.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

class Catalogue;
class VARLIST;
class WorkerContext;
class XmlCtlElement;

// Property ids the three file actions share.
namespace file_property {
inline constexpr int kNewerThanDest = 200;
inline constexpr int kDestExistsNot = 201;
inline constexpr int kYoungerThanDelta = 202;
inline constexpr int kOlderThanDelta = 203;
inline constexpr int kSubDirs = 204;
inline constexpr int kDeltaTime = 205;
inline constexpr int kDeltaUnit = 206;
inline constexpr int kDeleteEmptyDirs = 207;
inline constexpr int kDeleteEmptySubDirs = 208;
inline constexpr int kEmptyDirs = 209;
} // namespace file_property

// Lists of the file forms are worked on in buffers of this size.
inline constexpr std::size_t kMaxFileList = 50000;

// The lines of the list child listName of element: the attribute "Name" of each child item,
// or the attributes fields (tab-separated names) joined by tabs. Empty when there is no such
// child; cut to kMaxFileList - 1 characters.
std::string readNameList(const XmlCtlElement& element, std::string_view listName,
                         std::string_view item);
std::string readRecordList(const XmlCtlElement& element, std::string_view listName,
                           std::string_view item, std::string_view fields);

// The patterns joined by ", " (trailing control characters removed first), or the "INFO" text
// of blankKey when the list is blank.
std::string patternsInfo(std::string_view list, std::string_view blankKey,
                         const Catalogue& catalogue);
// The "INFO" text "SubDirInclude" or "SubDirExclude".
std::string subDirsInfo(bool subDirs, const Catalogue& catalogue);

// The lines of a line-feed separated list (a final line feed makes no empty last line).
std::vector<std::string_view> listLines(std::string_view list);
// The two fields of a pair line ("source<tab>destination"); the second is empty without a tab.
std::vector<std::string> pairFields(std::string_view line);

// A folder setting ready to walk: references expanded with variables, "\" taken as a separator
// like "/", and separators at the end removed (a lone "/" stays). Refused like any path setting
// (see path_setting.h).
ExpandedPath folderPath(std::string_view setting, const VARLIST& variables);
// The folder path for a worker: nullopt, after the refusal's level-3 line, when it is refused;
// the action must then do nothing and end with "Error".
std::optional<std::string> folderPathOrRefusal(std::string_view setting, WorkerContext& context);

// A 64-bit count as the 32-bit integer result variables hold, saturated rather than wrapped.
std::int32_t resultInteger(std::uint64_t value);

} // namespace ravelin
