/*
 * Walks a folder tree and hands each file, link or special entry (and, if asked, each folder) to a
 * callback as a WalkEntry, with its times converted to UTC DATETIME values. walkFolder opens the
 * root and owns a Walker, whose walk and walkSubfolder call each other to descend. A true return
 * from the callback stops the whole walk and travels back up through every level. The file also
 * joins root, sub-path and name into native or shown paths, and keeps the age filter and the
 * length budget of name lists.
 */
#include "objects/files/file_set.h"

#include "core/calendar_arithmetic.h"
#include "core/time_units.h"
#include "platform/cp1252.h"

#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace ravelin {

namespace {

// Birth time is not offered by every file system, so fillFromStatx checks stx_mask before using
// it.
constexpr unsigned kStatxMask =
    STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_ATIME | STATX_BTIME;

// closedir also closes the descriptor given to fdopendir, so once fdopendir succeeds that
// descriptor must not be closed again.
struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Names the walk never delivers: the folder links and the debris other systems leave behind.
bool isSkippedName(std::string_view name) {
    return name == "." || name == ".." || name == "._" || name == ".DS_Store";
}

DATETIME fromStatx(const statx_timestamp& time) {
    return utcFromFileTime(time.tv_sec, time.tv_nsec);
}

void fillFromStatx(WalkEntry& entry, const struct statx& info) {
    entry.size = info.stx_size;
    // Keeps the permission, set-id and sticky bits and drops the file-type bits.
    entry.mode = info.stx_mode & 07777;
    entry.modified = fromStatx(info.stx_mtime);
    entry.accessed = fromStatx(info.stx_atime);
    // Without a birth time, created falls back to the last-write time.
    entry.created = (info.stx_mask & STATX_BTIME) != 0 ? fromStatx(info.stx_btime) : entry.modified;
}

// What an entry of a listing is, after symbolic links to files were resolved. A link whose
// target is gone stays a file, so acting on it fails visibly.
enum class EntryKind { File, Special, FolderLink, Folder, Skip };

// The first statx looks at the link itself. AT_NO_AUTOMOUNT keeps the walk from triggering
// automounts. A link to a folder becomes FolderLink, which is reported but never descended into,
// because only Folder leads to walkSubfolder.
EntryKind inspect(int dirFd, const char* name, struct statx& info) {
    if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatxMask, &info) != 0) {
        return EntryKind::Skip; // gone since the listing
    }
    if (S_ISDIR(info.stx_mode)) {
        return EntryKind::Folder;
    }
    if (S_ISLNK(info.stx_mode)) {
        struct statx target {};
        if (statx(dirFd, name, AT_NO_AUTOMOUNT, kStatxMask, &target) != 0) {
            // A broken link keeps the link's own size and times in info.
            return EntryKind::File;
        }
        if (S_ISDIR(target.stx_mode)) {
            return EntryKind::FolderLink;
        }
        // A link to a file reports the target's size, mode and times.
        info = target;
    }
    return S_ISREG(info.stx_mode) ? EntryKind::File : EntryKind::Special;
}

WalkType walkTypeOf(EntryKind kind) {
    switch (kind) {
    case EntryKind::Special:
        return WalkType::Special;
    case EntryKind::FolderLink:
        return WalkType::FolderLink;
    // Folder and Skip never get here, because walk handles both before it calls this.
    default:
        return WalkType::File;
    }
}

class Walker {
public:
    Walker(std::string_view root, bool subDirs, FolderReports reports, const WalkCallback& callback,
           const WalkFailureCallback& onFailure)
        : m_root(root), m_nativeRoot(cp1252ToUtf8(root)), m_subDirs(subDirs), m_reports(reports),
          m_callback(callback), m_onFailure(onFailure) {}

    // Walks the listing of dir; true when the callback stopped the walk. count receives the
    // number of entries found (skipped names aside).
    bool walk(DIR* dir, const DiskName* subPath, std::size_t& count) {
        // count includes subfolders skipped when subDirs is false and entries that vanished, so a
        // folder that holds only subfolders is never reported as empty.
        count = 0;
        const int dirFd = dirfd(dir);
        while (const dirent* item = readdir(dir)) {
            const std::string_view native(item->d_name);
            if (isSkippedName(native)) {
                continue;
            }
            ++count;
            // The d_type shortcut spares a statx call. DT_UNKNOWN falls through, and the check
            // after inspect catches folders in that case.
            if (item->d_type == DT_DIR && !m_subDirs) {
                continue;
            }
            struct statx info {};
            const EntryKind kind = inspect(dirFd, item->d_name, info);
            if (kind == EntryKind::Skip || (kind == EntryKind::Folder && !m_subDirs)) {
                continue;
            }
            // name lives only for this iteration, and the entry holds a pointer to it, so a
            // callback must copy anything it keeps.
            const DiskName name{std::string(native)};
            const bool stopped = kind == EntryKind::Folder
                                     ? walkSubfolder(dirFd, subPath, name, info)
                                     : report(subPath, &name, info, false, walkTypeOf(kind));
            if (stopped) {
                return true;
            }
        }
        return false;
    }

    bool report(const DiskName* subPath, const DiskName* name, const struct statx& info,
                bool emptyFolder, WalkType type = WalkType::File) {
        WalkEntry entry;
        entry.root = m_root;
        entry.nativeRoot = m_nativeRoot;
        entry.subPath = subPath;
        entry.name = name;
        // A null name marks a folder report; its subPath is the folder relative to the root, or
        // null for the root itself.
        entry.folder = name == nullptr;
        entry.emptyFolder = emptyFolder;
        entry.type = type;
        fillFromStatx(entry, info);
        return m_callback(entry);
    }

    const std::string& nativeRoot() const { return m_nativeRoot; }

private:
    bool walkSubfolder(int parentFd, const DiskName* subPath, const DiskName& name,
                       const struct statx& info) {
        // For example subPath "a" and name "b" give "a/b".
        const DiskName childPath{subPath == nullptr ? name.native()
                                                    : subPath->native() + "/" + name.native()};
        // Stopping the walk at this report skips the folder's content.
        if (m_reports == FolderReports::BeforeContent && report(&childPath, nullptr, info, false)) {
            return true;
        }
        std::size_t count = 0;
        bool listed = false;
        // O_NOFOLLOW makes the open fail if the entry was swapped for a symbolic link after
        // inspect looked at it.
        const int fd = openat(parentFd, name.native().c_str(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        DirHandle child(fd >= 0 ? fdopendir(fd) : nullptr);
        if (child) {
            listed = true;
            if (walk(child.get(), &childPath, count)) {
                return true;
            }
        } else {
            const int error = errno;
            // fdopendir leaves the descriptor open when it fails, and nothing else owns it yet.
            if (fd >= 0) {
                close(fd);
            }
            if (m_onFailure) {
                const std::string shown = childPath.shown();
                // The failure is reported with the shown path, and the walk goes on with the
                // siblings.
                m_onFailure(joinPath(m_root, &shown, nullptr), error);
            }
        }
        // An unreadable folder is still reported, but never as empty, because listed stays false.
        return m_reports == FolderReports::AfterContent &&
               report(&childPath, nullptr, info, listed && count == 0);
    }

    std::string_view m_root;
    std::string m_nativeRoot;
    bool m_subDirs;
    FolderReports m_reports;
    // Held by reference, so the caller's callbacks must outlive the Walker, as they do inside
    // walkFolder.
    const WalkCallback& m_callback;
    const WalkFailureCallback& m_onFailure;
};

bool statRoot(int fd, struct statx& info) {
    return statx(fd, "", AT_EMPTY_PATH, kStatxMask, &info) == 0;
}

} // namespace

int walkFolder(std::string_view root, bool subDirs, FolderReports reports,
               const WalkCallback& callback, const WalkFailureCallback& onFailure) {
    Walker walker(root, subDirs, reports, callback, onFailure);
    // Unlike subfolders, the root is opened without O_NOFOLLOW, so a root that is a link to a
    // folder is walked.
    const int fd = open(walker.nativeRoot().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DirHandle dir(fd >= 0 ? fdopendir(fd) : nullptr);
    if (!dir) {
        const int error = errno;
        if (fd >= 0) {
            close(fd);
        }
        if (onFailure) {
            onFailure(std::string(root), error);
        }
        // -1 means the root could not be opened, 1 that the callback stopped the walk, and 0 that
        // the walk ran to its end.
        return -1;
    }
    struct statx info {};
    // If the root's statx fails, the root is not reported, but its content is still walked.
    const bool haveInfo = reports != FolderReports::None && statRoot(fd, info);
    if (reports == FolderReports::BeforeContent && haveInfo &&
        walker.report(nullptr, nullptr, info, false)) {
        return 1;
    }
    std::size_t count = 0;
    if (walker.walk(dir.get(), nullptr, count)) {
        return 1;
    }
    if (reports == FolderReports::AfterContent && haveInfo &&
        walker.report(nullptr, nullptr, info, count == 0)) {
        return 1;
    }
    return 0;
}

std::string joinPath(std::string_view root, const std::string* subPath, const std::string* name) {
    std::string path(root);
    const auto appendPart = [&](const std::string* part) {
        if (part == nullptr) {
            return;
        }
        // The separator is added only when the path does not already end in one. For example
        // "/data", "a", "f" give "/data/a/f" and "C:\x\\" with "f" gives "C:\x\f". An empty root
        // yields "/a".
        if (path.empty() || (path.back() != '/' && path.back() != '\\')) {
            path += '/';
        }
        path += *part;
    };
    appendPart(subPath);
    appendPart(name);
    return path;
}

std::string nativePath(std::string_view nativeRoot, const WalkEntry& entry, bool withName) {
    const std::string* subPath = entry.subPath ? &entry.subPath->native() : nullptr;
    const std::string* name = withName && entry.name ? &entry.name->native() : nullptr;
    return joinPath(nativeRoot, subPath, name);
}

std::string shownPath(std::string_view root, const WalkEntry& entry, bool withName) {
    const std::string subPath = entry.subPath ? entry.subPath->shown() : std::string();
    const std::string name = withName && entry.name ? entry.name->shown() : std::string();
    return joinPath(root, entry.subPath ? &subPath : nullptr,
                    withName && entry.name ? &name : nullptr);
}

std::string_view folderOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    // "a/b/c" gives "a/b". "c" gives an empty view, and so does "/c", since the slash sits at
    // index 0.
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

std::string_view fileNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

DATETIME utcNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return utcFromFileTime(now.tv_sec, now.tv_nsec);
}

DATETIME utcFromFileTime(std::int64_t seconds, std::int64_t nanoseconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (gmtime_r(&time, &parts) == nullptr) {
        // A time gmtime_r cannot convert gives a default DATETIME.
        return DATETIME{};
    }
    return DATETIME{parts.tm_mday,
                    parts.tm_mon + 1,
                    parts.tm_year + 1900,
                    parts.tm_hour,
                    parts.tm_min,
                    parts.tm_sec,
                    static_cast<std::int32_t>(nanoseconds / 1000000)};
}

DATETIME ageThreshold(const DATETIME& nowUtc, const AgeFilter& filter) {
    // The threshold is deltaTime units of deltaUnit before nowUtc.
    return addTimeUnits(nowUtc, filter.deltaUnit, -filter.deltaTime);
}

bool passesAgeFilter(const DATETIME& modified, const DATETIME& threshold, const AgeFilter& filter) {
    const int order = compareDateTimes(modified, threshold);
    // youngerThanDelta rejects entries modified before the threshold, and olderThanDelta rejects
    // those after it. With both set, only an exact match passes; with neither, everything passes.
    return !(filter.youngerThanDelta && order < 0) && !(filter.olderThanDelta && order > 0);
}

// m_remaining counts the characters still free, and one is held back, so nothing is added once it
// is 1 or less. Text that does not fit is replaced by "..." if that fits. For example, with 10
// left, list "ab" and separator ", ", an 8-character text needs 10 and does not fit, so ", ..." is
// added and 5 remain.
void NameListBudget::append(std::string& list, std::string_view separator, std::string_view text) {
    const std::size_t separatorLength = list.empty() ? 0 : separator.size();
    if (m_remaining <= 1) {
        return;
    }
    const auto appendWithSeparator = [&](std::string_view item) {
        if (!list.empty()) {
            list += separator;
        }
        list += item;
        m_remaining -= separatorLength + item.size();
    };
    if (separatorLength + text.size() < m_remaining) {
        appendWithSeparator(text);
    } else if (separatorLength + 3 < m_remaining) {
        appendWithSeparator("...");
    }
}

} // namespace ravelin
