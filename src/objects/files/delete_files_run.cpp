/*
 * Deletes files, and optionally folders left empty, under the listed folders on the worker thread.
 * Every folder line is expanded and checked first, then a DeleteCollector walks each folder and
 * records the entries that pass the name and age filters, and runDeleteFiles removes them in that
 * recorded order and writes the statistics. Folders are reported after their content, so each
 * folder's entry follows those of its files and rmdir runs only after its files were tried. A stop
 * request ends the run at once, without result variables.
 */
#include "objects/files/delete_files_run.h"

#include "core/result_writer.h"
#include "core/worker_action.h"
#include "objects/files/file_copy.h"
#include "objects/files/wildcard.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <unistd.h>
#include <vector>

namespace ravelin {

namespace {

// One entry to remove; a nonzero error makes a file fail without any unlink and keeps a folder
// from rmdir.
struct DeleteEntry {
    std::string path; // as shown
    std::string nativePath;
    std::uint64_t size = 0;
    bool folder = false;
    bool root = false; // the listed folder itself
    int error = 0;     // a failure known at collection
};

class DeleteCollector {
public:
    DeleteCollector(const DeleteFilesSettings& settings, WorkerContext& context)
        : m_settings(settings), m_context(context),
          m_threshold(ageThreshold(utcNow(), settings.age)),
          m_filterIncludes(!isBlankList(settings.includes)),
          m_filterExcludes(!isBlankList(settings.excludes)) {}

    // FolderReports::AfterContent places each folder's entry after those of its content, which
    // lets the removal loop find folders already emptied.
    void collectFolder(const std::string& root) {
        walkFolder(root, m_settings.subDirs, FolderReports::AfterContent,
                   [this](const WalkEntry& entry) { return take(entry); });
    }

    std::vector<DeleteEntry>& entries() { return m_entries; }
    std::size_t selected() const { return m_selected; }

private:
    // Returning true ends the walk; the stop request is checked at every entry.
    bool take(const WalkEntry& entry) {
        if (m_context.stopRequested()) {
            return true;
        }
        if (entry.type == WalkType::FolderLink) {
            return false; // neither followed nor removed
        }
        // A folder report has no name, which counts as matching every pattern: any exclusion
        // list therefore keeps every folder.
        if (m_filterIncludes && !matchPatternList(entry.name, m_settings.includes)) {
            return false;
        }
        if (m_filterExcludes && matchPatternList(entry.name, m_settings.excludes)) {
            return false;
        }
        if (!passesAgeFilter(entry.modified, m_threshold, m_settings.age)) {
            return false;
        }
        DeleteEntry item;
        item.path = shownPath(entry.root, entry);
        item.nativePath = nativePath(entry.nativeRoot, entry);
        item.size = entry.size;
        item.folder = entry.folder;
        // Only the listed folder itself comes with neither subpath nor name; it obeys
        // deleteEmptyDirs, every other folder deleteEmptySubDirs.
        item.root = entry.subPath == nullptr && entry.name == nullptr;
        // These errors are only recorded: the file stays listed and counted, and is reported as
        // failed in the removal loop.
        if (item.path.size() > kMaxFilePath) {
            item.error = ENAMETOOLONG;
        } else if (!entry.folder && (entry.mode & 0222) == 0) {
            // A write-protected file is one its owner meant to keep.
            item.error = EACCES;
        }
        // Only files are counted, so found and the progress totals leave folders out; three
        // passing files in two folders give 3.
        if (!item.folder) {
            ++m_selected;
            m_context.progress({.collecting = true, .filesFound = m_selected});
        }
        m_entries.push_back(std::move(item));
        return false;
    }

    const DeleteFilesSettings& m_settings;
    WorkerContext& m_context;
    DATETIME m_threshold;
    bool m_filterIncludes;
    bool m_filterExcludes;
    std::vector<DeleteEntry> m_entries;
    std::size_t m_selected = 0;
};

} // namespace

void runDeleteFiles(const DeleteFilesJob& job, WorkerContext& context) {
    const DeleteFilesSettings& settings = job.settings;
    // Every folder is checked before the first file goes.
    std::vector<std::string> folders;
    for (const std::string_view line : listLines(settings.folders)) {
        std::optional<std::string> folder = folderPathOrRefusal(line, context);
        if (!folder) {
            context.variables().setReturnCode(returncode::kError);
            return;
        }
        folders.push_back(std::move(*folder));
    }
    DeleteCollector collector(settings, context);
    for (const std::string& folder : folders) {
        if (context.stopRequested()) {
            return;
        }
        collector.collectFolder(folder);
    }
    std::uint64_t deleted = 0;
    std::uint64_t failed = 0;
    std::uint64_t bytes = 0;
    // Taken before the loop so that the progress total stays fixed while files go.
    const std::uint64_t found = collector.selected();
    for (const DeleteEntry& entry : collector.entries()) {
        if (context.stopRequested()) {
            return;
        }
        if (entry.folder) {
            if (entry.error == 0 &&
                (entry.root ? settings.deleteEmptyDirs : settings.deleteEmptySubDirs)) {
                // Only an empty folder goes; one that still holds something stays, silently.
                rmdir(entry.nativePath.c_str());
            }
            continue;
        }
        int error = entry.error;
        // errno is read at once, before any later call can change it.
        if (error == 0 && unlink(entry.nativePath.c_str()) != 0) {
            error = errno;
        }
        // filesDone counts attempts, failures included: after 2 deleted and 1 failed, the fourth
        // file reports 4.
        context.progress({.filesDone = deleted + failed + 1, .filesFound = found});
        if (error != 0) {
            ++failed;
            context.log(3, "DeleteFileFailed", {entry.path, errorText(error)});
            continue;
        }
        ++deleted;
        bytes += entry.size;
        context.log(4, "FileDeleted", {entry.path});
    }
    // Error only when a file failed; folders that could not be removed do not count.
    ResultWriter results(context.variables(), {job.qualifier, job.clearVars, job.createVars},
                         failed > 0 ? returncode::kError : returncode::kOk);
    results.setInteger("TotalFilesDeleted", resultInteger(deleted));
    results.setInteger("FilesNotDeleted", resultInteger(failed));
    // Integer division: 1536 bytes give 1 KB and 0 MB.
    results.setInteger("TotalKbDeleted", resultInteger(bytes / 1024));
    results.setInteger("TotalMbDeleted", resultInteger(bytes / 1024 / 1024));
    context.log(2, "StatsDeleteFiles",
                {std::to_string(deleted), std::to_string(collector.selected())});
}

} // namespace ravelin
