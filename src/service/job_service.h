#pragma once

// A job service: every job of some job folders, each in a run of its own, side by side on one
// loop in one thread. Timers fire as in a run; immediate starts wait until requested. A job
// file that changes, appears or disappears, or a parameter file that changes, is picked up
// through inotify once the job's flows have ended. A job that cannot be loaded is reported and
// waits for its file to change; the others go on.

#include "service/served_job.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

class StopSignal;

// A descriptor the loop watches besides its own, and what to do when it becomes readable.
struct WatchedDescriptor {
    int descriptor = -1;
    std::function<void()> onReadable;
};

struct ServiceLoopHooks {
    std::vector<WatchedDescriptor> watched;
    // Called once per turn of the loop (the watchdog's keep-alive).
    std::function<void()> everyTurn;
    // The loop rests at most this long (shorter than the watchdog's interval).
    std::chrono::nanoseconds longestRest = kLongestRest;
};

struct ServiceCounts {
    std::size_t jobs = 0;
    std::size_t running = 0;
    std::size_t failed = 0;
};

class JobService {
public:
    // context must outlive the service.
    JobService(ServiceContext& context, std::vector<std::filesystem::path> folders);
    ~JobService();
    JobService(const JobService&) = delete;
    JobService& operator=(const JobService&) = delete;

    // Watches the folders and starts every job found in them. A folder that cannot be watched
    // or read is reported; reload() looks for it again.
    void start();
    // Ends every job's run.
    void stop();
    // Runs until stop is set: turns while jobs make progress, otherwise rests until a job is
    // due, a folder changes, a worker finishes or a watched descriptor is readable.
    void run(StopSignal& stop, const ServiceLoopHooks& hooks = {});

    // Steps every job once and loads again the files that changed, each once its job rests.
    // True when a job made progress.
    bool turn();
    // Takes in what inotify reported (never blocks).
    void readChanges();
    // Readable when a folder changed.
    int changeDescriptor() const { return m_inotify; }
    // How long the loop may rest after a turn without progress, at most longest and no longer
    // than the running objects ask for. The descriptors they wait for are added to wait when
    // given.
    std::chrono::nanoseconds restTime(std::chrono::nanoseconds longest = kLongestRest,
                                      RunWait* wait = nullptr) const;
    // Looks at every folder again and loads every job again, each once its flows have ended.
    void reload();

    ServiceCounts counts() const;
    // The jobs, sorted by path.
    std::vector<const ServedJob*> jobs() const;
    // The job with that name (the file name without extension) or path; null with the reason
    // in error when there is none or the name is not unique.
    ServedJob* findJob(std::string_view nameOrPath, std::string& error);
    // How many files wait for their job to rest before they are loaded again.
    std::size_t pendingChanges() const { return m_pending.size(); }

private:
    struct Folder {
        std::filesystem::path path;
        int watch = -1;
    };
    void watchFolder(Folder& folder);
    void scanFolder(const Folder& folder);
    void markFolderChanged(const Folder& folder);
    void applyPending();
    // Loads, reloads or drops the job of one file; false while its flows go on.
    bool applyChange(const std::filesystem::path& file);
    void saveFirings();

    ServiceContext& m_context;
    std::vector<Folder> m_folders;
    std::map<std::filesystem::path, std::unique_ptr<ServedJob>> m_jobs;
    std::set<std::filesystem::path> m_pending;
    // Jobs told that they are loaded again only after their flows have ended.
    std::set<std::filesystem::path> m_toldBusy;
    // Whether the last try to save the remembered firings failed (said once until it works).
    bool m_firingsUnsaved = false;
    int m_inotify = -1;
};

// Whether a directory entry's name is a job file's ("*.atp").
bool isJobFileName(const std::filesystem::path& name);

} // namespace ravelin
