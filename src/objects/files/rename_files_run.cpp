/*
 * Runs the rename-files action on the worker in two phases. The folder walks first collect every
 * matching file, with its new name from renamedName and its paths both as shown and as stored on
 * disk. Only then is each one renamed through renameNoReplace, logged, and counted into
 * FilesRenamed and FilesNotRenamed with a return code. Because collecting ends before the first
 * rename, a renamed file cannot turn up again in the walk. A stop request ends either phase and
 * writes no results.
 */
#include "objects/files/rename_files_run.h"

#include "core/result_writer.h"
#include "core/worker_action.h"
#include "objects/files/file_copy.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <stdio.h>
#include <sys/stat.h>
#include <vector>

namespace ravelin {

namespace {

// Shown paths go to the log; native paths go to the system calls. A nonzero error makes the rename
// phase skip the call.
struct RenameEntry {
    std::string oldPath; // as shown
    std::string newPath;
    std::string nativeOldPath;
    std::string nativeNewPath;
    int error = 0; // a failure known at collection
};

} // namespace

int renameNoReplace(std::string_view oldPath, std::string_view newPath) {
    if (oldPath == newPath) {
        return 0; // the file already has the name asked for
    }
    const std::string from(oldPath);
    const std::string to(newPath);
    // With RENAME_NOREPLACE, the check for an existing target and the rename happen as one step
    // and fail with EEXIST.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // EINVAL means the file system does not support the flag, and ENOSYS that the call is missing;
    // any other errno is the real outcome.
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // File systems without the atomic form: look first, accepting the small race.
    struct stat info {};
    // lstat counts a dangling link at the new name as taken, where stat would not.
    if (lstat(to.c_str(), &info) == 0) {
        return EEXIST;
    }
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void runRenameFiles(const RenameFilesJob& job, WorkerContext& context) {
    const RenameFilesSettings& settings = job.settings;
    // The threshold is computed once, so every file of the run is judged against the same moment.
    const DATETIME threshold = ageThreshold(utcNow(), settings.age);
    std::vector<RenameEntry> entries;
    // Returning true ends the walk; returning false goes on to the next entry.
    const auto take = [&](const WalkEntry& entry) {
        if (context.stopRequested()) {
            return true;
        }
        if (entry.type == WalkType::FolderLink ||
            !passesAgeFilter(entry.modified, threshold, settings.age)) {
            return false;
        }
        // A file that no pair renames is skipped and appears in no count.
        const std::optional<std::string> newName = renamedName(*entry.name, settings.pairs);
        if (!newName) {
            return false;
        }
        // The new name is joined onto the file's own folder, so a rename never moves a file to
        // another folder.
        const std::string nativeFolder = nativePath(entry.nativeRoot, entry, false);
        const std::string shownFolder = shownPath(entry.root, entry, false);
        const std::string shownNewName = shownName(*newName);
        RenameEntry item;
        item.oldPath = shownPath(entry.root, entry);
        item.newPath = joinPath(shownFolder, nullptr, &shownNewName);
        item.nativeOldPath = nativePath(entry.nativeRoot, entry);
        item.nativeNewPath = joinPath(nativeFolder, nullptr, &*newName);
        // The limit applies to the shown paths. A path over it is still collected, then counted as
        // not renamed with ENAMETOOLONG, without any system call.
        if (item.oldPath.size() > kMaxFilePath || item.newPath.size() > kMaxFilePath) {
            item.error = ENAMETOOLONG;
        }
        entries.push_back(std::move(item));
        context.progress({.collecting = true, .filesFound = entries.size()});
        return false;
    };
    std::vector<std::string> folders;
    // Every folder line is checked before any walk. One refused line sets the error code and
    // nothing is renamed.
    for (const std::string_view line : listLines(settings.folders)) {
        std::optional<std::string> folder = folderPathOrRefusal(line, context);
        if (!folder) {
            context.variables().setReturnCode(returncode::kError);
            return;
        }
        folders.push_back(std::move(*folder));
    }
    for (const std::string& folder : folders) {
        if (context.stopRequested()) {
            return;
        }
        // The walk's result is not checked: a folder that cannot be listed simply adds no entries.
        walkFolder(folder, settings.subDirs, FolderReports::None, take);
    }
    std::uint64_t renamed = 0;
    std::uint64_t failed = 0;
    for (const RenameEntry& entry : entries) {
        if (context.stopRequested()) {
            return;
        }
        const int error = entry.error != 0
                              ? entry.error
                              : renameNoReplace(entry.nativeOldPath, entry.nativeNewPath);
        context.progress({.filesDone = renamed + failed + 1, .filesFound = entries.size()});
        if (error != 0) {
            ++failed;
            context.log(3, "RenameFileFailed", {entry.oldPath, entry.newPath, errorText(error)});
        } else {
            ++renamed;
            context.log(4, "FileRenamed", {entry.oldPath, entry.newPath});
        }
    }
    // One failed file is enough to give the whole run the error return code.
    ResultWriter results(context.variables(), {job.qualifier, job.clearVars, job.createVars},
                         failed > 0 ? returncode::kError : returncode::kOk);
    results.setInteger("FilesRenamed", resultInteger(renamed));
    results.setInteger("FilesNotRenamed", resultInteger(failed));
    // The second figure is every collected entry, including those that failed.
    context.log(2, "StatsRenameFiles", {std::to_string(renamed), std::to_string(entries.size())});
}

} // namespace ravelin
