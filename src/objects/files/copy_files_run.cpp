#include "copy_files_run.h"

#include "calendar_arithmetic.h"
#include "cp1252.h"
#include "result_writer.h"
#include "wildcard.h"
#include "worker_action.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <sys/stat.h>
#include <vector>

namespace ravelin {

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kProgressPeriod = std::chrono::seconds(10);

// One file to copy, or (with folderOnly) an empty source folder to recreate.
struct Candidate {
    std::string source;
    std::string sourceFolder;
    std::string destFolder;
    std::string name;
    std::uint64_t size = 0;
    bool folderOnly = false;
    // A failure known at collection (a path too long, a name Windows-1252 cannot spell).
    int error = 0;
};

struct Destination {
    bool exists = false;
    DATETIME modified;
};

Destination destinationOf(const std::string& path) {
    struct stat info {};
    if (stat(pathFromCp1252(path).c_str(), &info) != 0) {
        return {};
    }
    return {true, utcFromFileTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec)};
}

class Collector {
public:
    Collector(const CopyFilesJob& job, WorkerContext& context)
        : m_settings(job.settings), m_context(context),
          m_threshold(ageThreshold(utcNow(), job.settings.age)),
          m_filterIncludes(!isBlankList(job.settings.includes)),
          m_filterExcludes(!isBlankList(job.settings.excludes)),
          m_testDestination(job.settings.newerThanDest || job.settings.destExistsNot) {}

    void collectPair(std::string_view line) {
        const std::size_t tab = line.find('\t');
        m_sourceRoot = folderPath(line.substr(0, tab), m_context.variables());
        m_destRoot = folderPath(tab == std::string_view::npos ? "" : line.substr(tab + 1),
                                m_context.variables());
        const FolderReports reports =
            m_settings.emptyDirs ? FolderReports::AfterContent : FolderReports::None;
        walkFolder(m_sourceRoot, m_settings.subDirs, reports,
                   [this](const WalkEntry& entry) { return take(entry); });
    }

    std::vector<Candidate>& candidates() { return m_candidates; }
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
        Candidate candidate;
        candidate.sourceFolder = joinPath(m_sourceRoot, entry.subPath, nullptr);
        candidate.destFolder = joinPath(m_destRoot, entry.subPath, nullptr);
        candidate.source = joinPath(candidate.sourceFolder, nullptr, entry.name);
        candidate.name = *entry.name;
        candidate.size = entry.size;
        const std::string dest = joinPath(candidate.destFolder, nullptr, entry.name);
        if (!entry.representable) {
            candidate.error = EILSEQ;
        } else if (candidate.source.size() > kMaxFilePath || dest.size() > kMaxFilePath) {
            candidate.error = ENAMETOOLONG;
        } else if (m_testDestination && skipForDestination(dest, entry.modified)) {
            return false;
        }
        ++m_selected;
        m_candidates.push_back(std::move(candidate));
        return false;
    }

    bool passesFilters(const WalkEntry& entry) const {
        if (m_filterIncludes && !matchPatternList(*entry.name, m_settings.includes)) {
            return false;
        }
        if (m_filterExcludes && matchPatternList(*entry.name, m_settings.excludes)) {
            return false;
        }
        return passesAgeFilter(entry.modified, m_threshold, m_settings.age);
    }

    // N alone updates existing files, D alone adds missing ones, both do both.
    bool skipForDestination(const std::string& dest, const DATETIME& sourceTime) const {
        const Destination destination = destinationOf(dest);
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
        candidate.sourceFolder = joinPath(m_sourceRoot, entry.subPath, nullptr);
        candidate.destFolder = joinPath(m_destRoot, entry.subPath, nullptr);
        if (!entry.representable) {
            candidate.error = EILSEQ;
        } else if (candidate.destFolder.size() > kMaxFilePath) {
            candidate.error = ENAMETOOLONG;
        }
        m_candidates.push_back(std::move(candidate));
    }

    void reportProgress() {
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
    std::vector<Candidate> m_candidates;
    std::size_t m_seen = 0;
    std::size_t m_selected = 0;
    SteadyClock::time_point m_lastProgress = SteadyClock::now();
};

class Copier {
public:
    Copier(const CopyFilesJob& job, WorkerContext& context, std::size_t selected)
        : m_job(job), m_context(context), m_selected(std::to_string(selected)) {}

    // False when the run asked the worker to stop.
    bool copyAll(const std::vector<Candidate>& candidates) {
        std::size_t k = 0;
        for (const Candidate& candidate : candidates) {
            if (m_context.stopRequested()) {
                return false;
            }
            if (candidate.folderOnly) {
                recreateFolder(candidate);
            } else {
                copy(candidate, ++k);
            }
        }
        return !m_context.stopRequested();
    }

    void writeResults() {
        const int code = m_failed > 0 ? returncode::kError : returncode::kOk;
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
        const PauseFunction pause = [this](std::chrono::milliseconds time) {
            return m_context.sleepFor(time);
        };
        const int error = candidate.error != 0
                              ? candidate.error
                              : copyFileRetry(candidate.source, candidate.destFolder,
                                              candidate.name, m_job.retry, pause);
        const std::vector<std::string> params{candidate.name, std::to_string(k), m_selected};
        if (error != 0) {
            fail(candidate.source, "CopyFileError", params, error);
            return;
        }
        ++m_copied;
        m_bytes += candidate.size;
        m_context.log(4, "CopyFileOk", params);
        m_budget.append(m_namesCopied, "\r\n", candidate.source);
        m_context.protocol("CopyFileOk", params);
    }

    void recreateFolder(const Candidate& candidate) {
        const int error =
            candidate.error != 0
                ? candidate.error
                : createFolderChain(candidate.destFolder, 0, std::chrono::milliseconds(0),
                                    [](std::chrono::milliseconds) { return true; });
        if (error != 0) {
            fail(candidate.sourceFolder, "CopyFolderError", {candidate.destFolder}, error);
            return;
        }
        m_context.log(4, "CopyFolderOk", {candidate.destFolder});
        m_context.protocol("CopyFolderOk", {candidate.destFolder});
    }

    void fail(const std::string& source, std::string_view key, std::vector<std::string> params,
              int error) {
        ++m_failed;
        const std::string message = errorText(error);
        params.push_back(message);
        m_context.log(3, key, params);
        m_budget.append(m_namesNotCopied, "\r\n", source + "  (" + message + ")");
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
    std::string m_selected;
    std::uint64_t m_copied = 0;
    std::uint64_t m_failed = 0;
    std::uint64_t m_bytes = 0;
    std::string m_namesCopied;
    std::string m_namesNotCopied;
    NameListBudget m_budget;
    bool m_first = true;
    std::string m_sourceFolder;
    std::string m_destFolder;
};

} // namespace

void runCopyFiles(const CopyFilesJob& job, WorkerContext& context) {
    context.log(4, "CollectFilesStart");
    context.protocol("CollectFilesStart");
    Collector collector(job, context);
    for (const std::string_view line : listLines(job.settings.folderPairs)) {
        if (context.stopRequested()) {
            return;
        }
        collector.collectPair(line);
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
    copier.writeResults();
    context.log(2, "StatsCopyFiles",
                {std::to_string(copier.copied()), std::to_string(collector.selected())});
}

} // namespace ravelin
