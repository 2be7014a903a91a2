#include "objects/files/copy_files_run.h"

#include "core/calendar_arithmetic.h"
#include "core/result_writer.h"
#include "core/worker_action.h"
#include "objects/files/wildcard.h"
#include "platform/control_escape.h"
#include "platform/cp1252.h"
#include "platform/temporary_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ravelin {

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kProgressPeriod = std::chrono::seconds(10);
// Files from this size on show how far their copy has come.
constexpr std::uint64_t kLargeFile = 2 * kProgressPiece;

// What the symbolic link at path (the file system's bytes) points to, as the link holds it;
// empty, with errno set, when it cannot be read.
std::string linkTargetOf(const std::string& path) {
    std::array<char, 4096> target{};
    const ssize_t length = readlink(path.c_str(), target.data(), target.size() - 1);
    return length > 0 ? std::string(target.data(), static_cast<std::size_t>(length)) : "";
}

struct FolderPair {
    std::string source;
    std::string dest;
};

// The folder pairs with their paths expanded; nullopt, after the refusal's line, when a path is
// refused, so that nothing is copied at all.
std::optional<std::vector<FolderPair>> expandPairs(std::string_view pairs, WorkerContext& context) {
    std::vector<FolderPair> expanded;
    for (const std::string_view line : listLines(pairs)) {
        const std::size_t tab = line.find('\t');
        std::optional<std::string> source = folderPathOrRefusal(line.substr(0, tab), context);
        std::optional<std::string> dest =
            source ? folderPathOrRefusal(tab == std::string_view::npos ? "" : line.substr(tab + 1),
                                         context)
                   : std::nullopt;
        if (!dest) {
            return std::nullopt;
        }
        expanded.push_back({std::move(*source), std::move(*dest)});
    }
    return expanded;
}

// One file to copy, or (with folderOnly) an empty source folder to recreate. The paths are
// shown in lines and lists; the native ones are what the copy acts on.
struct Candidate {
    std::string source;
    std::string sourceFolder;
    std::string destFolder;
    std::string name;
    std::string nativeSource;
    std::string nativeDestFolder;
    std::string nativeName;
    std::uint64_t size = 0;
    bool folderOnly = false;
    // A failure known at collection (a path too long).
    int error = 0;
    // For a link to a folder: what it points to, as the link holds it.
    std::string linkTarget;
};

struct Destination {
    bool exists = false;
    DATETIME modified;
};

// The destination folder of the files being collected, held open so that testing a file looks
// up its name alone rather than its whole path again. A folder that cannot be opened holds no
// file, as the lookup of the whole path would have found.
class DestinationLookup {
public:
    DestinationLookup() = default;
    ~DestinationLookup() { closeFolder(); }
    DestinationLookup(const DestinationLookup&) = delete;
    DestinationLookup& operator=(const DestinationLookup&) = delete;

    // path (the file system's bytes) as joinPath builds it, with "/" before the name.
    Destination find(std::string_view path) {
        const std::size_t slash = path.rfind('/');
        const std::string_view folder = slash == 0 ? std::string_view("/") : path.substr(0, slash);
        if (!m_opened || folder != m_folder) {
            openFolder(folder);
        }
        struct stat info {};
        if (m_fd < 0 || fstatat(m_fd, std::string(path.substr(slash + 1)).c_str(), &info, 0) != 0) {
            return {};
        }
        return {true, utcFromFileTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec)};
    }

private:
    void openFolder(std::string_view folder) {
        closeFolder();
        m_folder = folder;
        m_opened = true;
        // O_PATH needs no read permission, only what a lookup of the whole path needs.
        m_fd = open(std::string(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    void closeFolder() {
        if (m_fd >= 0) {
            close(m_fd);
        }
        m_fd = -1;
    }

    std::string m_folder;
    bool m_opened = false;
    int m_fd = -1;
};

class Collector {
public:
    Collector(const CopyFilesJob& job, WorkerContext& context)
        : m_settings(job.settings), m_context(context),
          m_threshold(ageThreshold(utcNow(), job.settings.age)),
          m_filterIncludes(!isBlankList(job.settings.includes)),
          m_filterExcludes(!isBlankList(job.settings.excludes)),
          m_testDestination(job.settings.newerThanDest || job.settings.destExistsNot) {}

    void collectPair(const FolderPair& pair) {
        m_sourceRoot = pair.source;
        m_destRoot = pair.dest;
        m_nativeDestRoot = cp1252ToUtf8(pair.dest);
        const FolderReports reports =
            m_settings.emptyDirs ? FolderReports::AfterContent : FolderReports::None;
        walkFolder(
            m_sourceRoot, m_settings.subDirs, reports,
            [this](const WalkEntry& entry) { return take(entry); },
            [this](const std::string& folder, int error) { reportUnreadable(folder, error); });
    }

    std::vector<Candidate>& candidates() { return m_candidates; }
    // Source folders, given or inside a tree, that could not be read: their files are missed.
    std::size_t unreadable() const { return m_unreadable; }
    std::size_t seen() const { return m_seen; }
    std::size_t selected() const { return m_selected; }

private:
    bool take(const WalkEntry& entry) {
        if (m_context.stopRequested()) {
            return true;
        }
        reportProgress();
        if (entry.folder) {
            if (entry.emptyFolder) {
                addEmptyFolder(entry);
            }
            return false;
        }
        ++m_seen;
        if (!passesFilters(entry)) {
            return false;
        }
        if (entry.type == WalkType::Special) {
            // Copying reads regular files only: a pipe would never end, a device never stop.
            const std::vector<std::string> params{shownPath(m_sourceRoot, entry)};
            m_context.log(4, "CopySkipNotAFile", params);
            m_context.protocol("CopySkipNotAFile", params);
            return false;
        }
        if (entry.type == WalkType::FolderLink && !m_settings.subDirs) {
            return false;
        }
        // The folders are only spelled out for a file that is taken: an up-to-date run skips
        // nearly all of them.
        Candidate candidate;
        candidate.source = shownPath(m_sourceRoot, entry);
        candidate.nativeSource = nativePath(entry.nativeRoot, entry);
        if (candidate.source.size() > kMaxFilePath ||
            shownPath(m_destRoot, entry).size() > kMaxFilePath) {
            candidate.error = ENAMETOOLONG;
        } else if (m_testDestination &&
                   skipForDestination(nativePath(m_nativeDestRoot, entry), entry.modified)) {
            return false;
        }
        candidate.sourceFolder = shownPath(m_sourceRoot, entry, false);
        candidate.destFolder = shownPath(m_destRoot, entry, false);
        candidate.nativeDestFolder = nativePath(m_nativeDestRoot, entry, false);
        candidate.name = entry.name->shown();
        candidate.nativeName = entry.name->native();
        candidate.size = entry.size;
        if (entry.type == WalkType::FolderLink) {
            candidate.linkTarget = linkTargetOf(candidate.nativeSource);
            if (candidate.linkTarget.empty() && candidate.error == 0) {
                candidate.error = errno;
            }
        }
        m_selected += candidate.linkTarget.empty() ? 1 : 0;
        m_candidates.push_back(std::move(candidate));
        return false;
    }

    bool passesFilters(const WalkEntry& entry) const {
        if (m_filterIncludes && !matchPatternList(entry.name, m_settings.includes)) {
            return false;
        }
        if (m_filterExcludes && matchPatternList(entry.name, m_settings.excludes)) {
            return false;
        }
        return passesAgeFilter(entry.modified, m_threshold, m_settings.age);
    }

    // N alone updates existing files, D alone adds missing ones, both do both.
    bool skipForDestination(std::string_view dest, const DATETIME& sourceTime) {
        const Destination destination = m_destinations.find(dest);
        const bool notNewer =
            destination.exists && compareDateTimes(destination.modified, sourceTime) >= 0;
        if (m_settings.newerThanDest && m_settings.destExistsNot) {
            return notNewer;
        }
        if (m_settings.newerThanDest) {
            return !destination.exists || notNewer;
        }
        return destination.exists;
    }

    void addEmptyFolder(const WalkEntry& entry) {
        Candidate candidate;
        candidate.folderOnly = true;
        candidate.sourceFolder = shownPath(m_sourceRoot, entry, false);
        candidate.destFolder = shownPath(m_destRoot, entry, false);
        candidate.nativeDestFolder = nativePath(m_nativeDestRoot, entry, false);
        if (candidate.destFolder.size() > kMaxFilePath) {
            candidate.error = ENAMETOOLONG;
        }
        m_candidates.push_back(std::move(candidate));
    }

    void reportUnreadable(const std::string& folder, int error) {
        ++m_unreadable;
        const std::vector<std::string> params{folder, errorText(error)};
        m_context.log(3, "CopyFolderUnreadable", params);
        m_context.protocol("CopyFolderUnreadable", params);
    }

    void reportProgress() {
        m_context.progress({.collecting = true, .filesFound = m_selected});
        const auto now = SteadyClock::now();
        if (now - m_lastProgress > kProgressPeriod) {
            m_context.log(4, "CollectFilesInter",
                          {std::to_string(m_seen), std::to_string(m_selected)});
            m_lastProgress = now;
        }
    }

    const CopyFilesSettings& m_settings;
    WorkerContext& m_context;
    DATETIME m_threshold;
    bool m_filterIncludes;
    bool m_filterExcludes;
    bool m_testDestination;
    std::string m_sourceRoot;
    std::string m_destRoot;
    std::string m_nativeDestRoot;
    std::vector<Candidate> m_candidates;
    std::size_t m_seen = 0;
    std::size_t m_selected = 0;
    std::size_t m_unreadable = 0;
    DestinationLookup m_destinations;
    SteadyClock::time_point m_lastProgress = SteadyClock::now();
};

class Copier {
public:
    Copier(const CopyFilesJob& job, WorkerContext& context, std::size_t selected)
        : m_job(job), m_context(context), m_total(selected), m_selected(std::to_string(selected)),
          m_pause([&context](std::chrono::milliseconds time) { return context.sleepFor(time); }) {}

    // False when the run asked the worker to stop.
    bool copyAll(const std::vector<Candidate>& candidates) {
        std::size_t k = 0;
        bool stopped = false;
        for (const Candidate& candidate : candidates) {
            if (m_context.stopRequested()) {
                stopped = true;
                break;
            }
            if (candidate.folderOnly) {
                recreateFolder(candidate);
            } else if (!candidate.linkTarget.empty()) {
                recreateLink(candidate);
            } else {
                copy(candidate, ++k);
                m_context.progress({.filesDone = k, .filesFound = m_total});
            }
        }
        return !stopped && !m_context.stopRequested();
    }

    // A source that could not be read fails the copy even when every file found was copied.
    void writeResults(bool sourcesUnreadable) {
        const int code = m_failed > 0 || sourcesUnreadable ? returncode::kError : returncode::kOk;
        ResultWriter results(m_context.variables(),
                             {m_job.qualifier, m_job.clearVars, m_job.createVars}, code);
        results.setText("ProtocolFile", m_job.protocolFile);
        results.setInteger("TotalFilesCopied", resultInteger(m_copied));
        results.setInteger("FilesNotCopied", resultInteger(m_failed));
        results.setInteger("TotalKbCopied", resultInteger(m_bytes / 1024));
        results.setInteger("TotalMbCopied", resultInteger(m_bytes / 1024 / 1024));
        results.setText("FileNamesNotCopied", m_namesNotCopied);
        results.setText("FileNamesCopied", m_namesCopied);
    }

    std::uint64_t copied() const { return m_copied; }

private:
    void copy(const Candidate& candidate, std::size_t k) {
        announceFolders(candidate);
        if (candidate.nativeDestFolder != m_cleanedFolder) {
            // What an earlier run that was killed left in the folder goes before this run adds
            // to it.
            m_cleanedFolder = candidate.nativeDestFolder;
            removeTemporaryDebris(m_cleanedFolder);
        }
        int error = candidate.error;
        if (error == 0) {
            error =
                copyFileRetry(candidate.nativeSource, candidate.nativeDestFolder,
                              candidate.nativeName, m_job.retry, m_pause, bytesWatch(candidate, k));
        }
        if (error != 0) {
            fail(candidate.source, "CopyFileError", lineParams(candidate, k), error);
            return;
        }
        ++m_copied;
        m_bytes += candidate.size;
        if (m_context.wantsLines(4)) {
            const std::vector<std::string> params = lineParams(candidate, k);
            m_context.log(4, "CopyFileOk", params);
            m_context.protocol("CopyFileOk", params);
        }
        // A line break in a name must not split the list.
        m_budget.append(m_namesCopied, "\r\n", escapeControls(candidate.source));
    }

    // Where the copy of a large file tells how far it has come.
    ByteProgress bytesWatch(const Candidate& candidate, std::size_t k) {
        if (candidate.size < kLargeFile) {
            return {};
        }
        return [this, k, size = candidate.size](std::uint64_t copied) {
            m_context.progress({.filesDone = k - 1,
                                .filesFound = m_total,
                                .bytesDone = copied,
                                .bytesTotal = size});
        };
    }

    std::vector<std::string> lineParams(const Candidate& candidate, std::size_t k) const {
        return {candidate.name, std::to_string(k), m_selected};
    }

    void recreateFolder(const Candidate& candidate) {
        const int error =
            candidate.error != 0
                ? candidate.error
                : createFolderChain(candidate.nativeDestFolder, 0, std::chrono::milliseconds(0),
                                    [](std::chrono::milliseconds) { return true; });
        if (error != 0) {
            fail(candidate.sourceFolder, "CopyFolderError", {candidate.destFolder}, error);
            return;
        }
        m_context.log(4, "CopyFolderOk", {candidate.destFolder});
        m_context.protocol("CopyFolderOk", {candidate.destFolder});
    }

    // A link to a folder is made again as a link, as it is, never followed.
    void recreateLink(const Candidate& candidate) {
        announceFolders(candidate);
        int error = candidate.error;
        if (error == 0) {
            error = createFolderChain(candidate.nativeDestFolder, 0, std::chrono::milliseconds(0),
                                      [](std::chrono::milliseconds) { return true; });
        }
        if (error == 0) {
            error =
                placeLink(candidate.nativeDestFolder, candidate.nativeName, candidate.linkTarget);
        }
        const std::vector<std::string> params{
            joinPath(candidate.destFolder, nullptr, &candidate.name),
            shownName(candidate.linkTarget)};
        if (error != 0) {
            fail(candidate.source, "CopyLinkError", params, error);
            return;
        }
        m_context.log(4, "CopyLinkOk", params);
        m_context.protocol("CopyLinkOk", params);
    }

    void fail(const std::string& source, std::string_view key, std::vector<std::string> params,
              int error) {
        ++m_failed;
        const std::string message = errorText(error);
        params.push_back(message);
        m_context.log(3, key, params);
        m_budget.append(m_namesNotCopied, "\r\n", escapeControls(source) + "  (" + message + ")");
        m_context.protocol(key, params);
    }

    void announceFolders(const Candidate& candidate) {
        if (m_first || candidate.sourceFolder != m_sourceFolder ||
            candidate.destFolder != m_destFolder) {
            m_first = false;
            m_sourceFolder = candidate.sourceFolder;
            m_destFolder = candidate.destFolder;
            const std::vector<std::string> params{m_sourceFolder, m_destFolder};
            m_context.protocol("");
            m_context.protocol("CopyFileTitle", params);
            m_context.log(4, "CopyFileTitle", params);
        }
    }

    const CopyFilesJob& m_job;
    WorkerContext& m_context;
    std::uint64_t m_total;
    std::string m_selected;
    PauseFunction m_pause;
    std::uint64_t m_copied = 0;
    std::uint64_t m_failed = 0;
    std::uint64_t m_bytes = 0;
    std::string m_namesCopied;
    std::string m_namesNotCopied;
    NameListBudget m_budget;
    bool m_first = true;
    std::string m_sourceFolder;
    std::string m_destFolder;
    std::string m_cleanedFolder;
};

} // namespace

void runCopyFiles(const CopyFilesJob& job, WorkerContext& context) {
    context.log(4, "CollectFilesStart");
    context.protocol("CollectFilesStart");
    const std::optional<std::vector<FolderPair>> pairs =
        expandPairs(job.settings.folderPairs, context);
    if (!pairs) {
        context.variables().setReturnCode(returncode::kError);
        return;
    }
    Collector collector(job, context);
    for (const FolderPair& pair : *pairs) {
        if (context.stopRequested()) {
            return;
        }
        collector.collectPair(pair);
    }
    const std::vector<std::string> counts{std::to_string(collector.seen()),
                                          std::to_string(collector.selected())};
    context.log(4, "CollectFilesEnd", counts);
    context.protocol("CollectFilesEnd", counts);
    context.protocol("");

    Copier copier(job, context, collector.selected());
    if (!copier.copyAll(collector.candidates())) {
        return;
    }
    copier.writeResults(collector.unreadable() > 0);
    context.log(2, "StatsCopyFiles",
                {std::to_string(copier.copied()), std::to_string(collector.selected())});
}

} // namespace ravelin
