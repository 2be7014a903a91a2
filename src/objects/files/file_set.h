#pragma once

// What the copy, delete and rename actions share: the folder walk, the age filter on last-write
// times in UTC, the paths they build and the budget of the name lists they report.

#include "core/clock.h"
#include "platform/disk_name.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace ravelin {

// Longest path the file actions act on; a longer one fails with ENAMETOOLONG rather than being
// cut to a path that names something else.
inline constexpr std::size_t kMaxFilePath = 511;

// What a delivered name is, symbolic links to files counting as those files.
enum class WalkType {
    File,       // a regular file, or a link whose target is gone (acting on it fails visibly)
    Special,    // a named pipe, socket or device
    FolderLink, // a symbolic link to a folder, which the walk does not follow
};

// One entry the walk delivers: a file, or a folder report (name null). The root is the
// Windows-1252 text it was given; what the walk found below it keeps its bytes on disk, so the
// actions act on those (nativePath) and show them (shownPath).
struct WalkEntry {
    std::string_view root;
    std::string_view nativeRoot;
    const DiskName* subPath = nullptr; // "/"-separated; null at the top level
    const DiskName* name = nullptr;    // null for a folder report
    std::uint64_t size = 0;
    bool folder = false;
    WalkType type = WalkType::File;
    // A folder report of a folder in which the walk found nothing at all.
    bool emptyFolder = false;
    std::uint32_t mode = 0; // the permission bits
    DATETIME created;       // birth time where the file system keeps one, else last-write time
    DATETIME modified;
    DATETIME accessed;
};

// The entry's path below nativeRoot (the file system's bytes) or below root (as shown, see
// shownName), with its name or, for a folder report, without.
std::string nativePath(std::string_view nativeRoot, const WalkEntry& entry, bool withName = true);
std::string shownPath(std::string_view root, const WalkEntry& entry, bool withName = true);

// Return true to stop the whole walk.
using WalkCallback = std::function<bool(const WalkEntry&)>;
// Told about a folder that could not be listed: its path (as shown) and the errno.
using WalkFailureCallback = std::function<void(const std::string& folder, int error)>;

// Folder reports of walkFolder.
enum class FolderReports { None, BeforeContent, AfterContent };

// Walks root depth first in the order the file system lists each folder, skipping ".", "..",
// "._" and ".DS_Store". With subDirs, folders are entered (and reported as asked, root included);
// symbolic links to folders are never followed, so link loops cannot trap the walk (they are
// delivered as such), while links to files count as those files. Returns -1 when root cannot be
// listed (no callback is made), 1 when the callback stopped the walk, else 0. Subfolders that
// cannot be listed yield nothing; onFailure, when given, hears of each folder that cannot be
// listed, root included.
int walkFolder(std::string_view root, bool subDirs, FolderReports reports,
               const WalkCallback& callback, const WalkFailureCallback& onFailure = {});

// root, "/", the sub-path when there is one, "/", the name when there is one. A separator at the
// end of root is not doubled.
std::string joinPath(std::string_view root, const std::string* subPath, const std::string* name);
// The part before / after the last "/" or "\" (the folder is empty without a separator).
std::string_view folderOf(std::string_view path);
std::string_view fileNameOf(std::string_view path);

// The current time, broken down in UTC.
DATETIME utcNow();
// A file system time (seconds and nanoseconds since 1970, UTC) as a record with milliseconds.
DATETIME utcFromFileTime(std::int64_t seconds, std::int64_t nanoseconds);

struct AgeFilter {
    int deltaTime = 10;
    int deltaUnit = 4; // days
    bool youngerThanDelta = false;
    bool olderThanDelta = false;
    friend bool operator==(const AgeFilter&, const AgeFilter&) = default;
};

// now minus deltaTime units.
DATETIME ageThreshold(const DATETIME& nowUtc, const AgeFilter& filter);
// False when the filter asks for younger files and modified lies before threshold, or for older
// files and it lies after; a time equal to the threshold passes both.
bool passesAgeFilter(const DATETIME& modified, const DATETIME& threshold, const AgeFilter& filter);

// The copied and the not-copied lists of one run share one budget, so their results stay bounded
// however many files a run touches.
class NameListBudget {
public:
    static constexpr std::size_t kDefaultBudget = 500000;
    explicit NameListBudget(std::size_t budget = kDefaultBudget) : m_remaining(budget) {}

    // Appends separator (unless list is empty) and text while they fit the remaining budget;
    // otherwise "..." once room allows, so a cut list says so. A later, shorter text may still
    // follow the "...".
    void append(std::string& list, std::string_view separator, std::string_view text);
    std::size_t remaining() const { return m_remaining; }

private:
    std::size_t m_remaining;
};

} // namespace ravelin
