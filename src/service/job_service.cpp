/*
 * Keeps one ServedJob for each job file in the watched folders. inotify events and folder scans
 * only queue file paths in m_pending. applyPending later loads, reloads or drops each job, and
 * leaves a path queued while its job is busy. run drives everything from one ppoll loop; each turn
 * steps all jobs, applies pending files and saves the timers' firings when they changed.
 */
#include "service/job_service.h"

#include "core/parameter_file.h"
#include "service/firing_state.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/inotify.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace ravelin {

namespace {

// IN_CLOSE_WRITE and the move events catch a job file written in place or renamed into or out of
// the folder. The SELF events report that the folder itself went away. IN_ONLYDIR makes the watch
// fail for a path that is not a directory.
constexpr std::uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE |
                                        IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string errorText(int error) {
    return std::system_category().message(error);
}

timespec toTimespec(std::chrono::nanoseconds span) {
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(span);
    return {static_cast<std::time_t>(whole.count()), static_cast<long>((span - whole).count())};
}

// "1 job", "2 jobs"
std::string counted(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

} // namespace

// Only the extension decides: "daily.atp" is a job file, while "daily.ATP" and "daily.atp.bak" are
// not.
bool isJobFileName(const std::filesystem::path& name) {
    // Case-sensitive, as the administration lists jobs.
    return name.extension() == ".atp" && name.stem() != "";
}

// Folder paths are made absolute and normalized, so file paths built from them match the keys of
// m_jobs. A folder given twice in different spellings is kept once.
JobService::JobService(ServiceContext& context, std::vector<std::filesystem::path> folders)
    : m_context(context), m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_inotify < 0) {
        throw std::system_error(errno, std::system_category(), "inotify_init1");
    }
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        std::filesystem::path path = std::filesystem::absolute(folder, error).lexically_normal();
        if (path.has_filename() == false && path.has_parent_path() && path != path.root_path()) {
            path = path.parent_path(); // "jobs/" names the folder "jobs"
        }
        if (std::none_of(m_folders.begin(), m_folders.end(),
                         [&](const Folder& known) { return known.path == path; })) {
            m_folders.push_back({path});
        }
    }
}

JobService::~JobService() {
    stop();
    ::close(m_inotify);
}

// Each folder is watched before it is scanned, so a file written between the two steps still
// produces an event. Every file found is loaded at once, since no job exists yet to be busy.
void JobService::start() {
    for (Folder& folder : m_folders) {
        watchFolder(folder);
        scanFolder(folder);
    }
    applyPending();
    // A job whose file failed to load stays in m_jobs with no run. Its state is therefore Failed,
    // and it is subtracted from the served count.
    const auto failed = std::count_if(m_jobs.begin(), m_jobs.end(), [](const auto& entry) {
        return entry.second->state() == ServedState::Failed;
    });
    m_context.log.notice(
        NoticeLevel::Info, "",
        "serving " + counted(m_jobs.size() - failed, "job") + " of " +
            counted(m_folders.size(), "folder") +
            (failed > 0 ? ", " + std::to_string(failed) + " failed to load" : std::string()));
}

void JobService::stop() {
    for (auto& [path, job] : m_jobs) {
        job->stop();
    }
}

// Does nothing for a folder that is already watched. On failure the watch stays -1, which makes
// scanFolder skip the folder and applyChange treat its files as gone.
void JobService::watchFolder(Folder& folder) {
    if (folder.watch >= 0) {
        return;
    }
    folder.watch = ::inotify_add_watch(m_inotify, folder.path.c_str(), kFolderEvents);
    if (folder.watch < 0) {
        m_context.log.notice(NoticeLevel::Error, "",
                             "folder " + folder.path.string() + " cannot be watched (" +
                                 errorText(errno) + "); 'service reload' looks for it again");
    }
}

// Only queues job files and cannot see a known job whose file vanished, which is why callers also
// use markFolderChanged. Iteration stops at the first error.
void JobService::scanFolder(const Folder& folder) {
    if (folder.watch < 0) {
        return;
    }
    std::error_code error;
    for (std::filesystem::directory_iterator entries(folder.path, error), end;
         !error && entries != end; entries.increment(error)) {
        if (isJobFileName(entries->path().filename())) {
            m_pending.insert(entries->path());
        }
    }
    if (error) {
        m_context.log.notice(NoticeLevel::Error, "",
                             "folder " + folder.path.string() +
                                 " cannot be read: " + error.message());
    }
}

// Queues every known job of the folder so that applyChange checks it again. This is needed when
// the folder's parameter file changes, because each job reads it on start, and when the folder
// disappears.
void JobService::markFolderChanged(const Folder& folder) {
    for (const auto& [path, job] : m_jobs) {
        if (path.parent_path() == folder.path) {
            m_pending.insert(path);
        }
    }
}

void JobService::reload() {
    for (Folder& folder : m_folders) {
        watchFolder(folder);
        markFolderChanged(folder);
        scanFolder(folder);
    }
    applyPending();
}

void JobService::readChanges() {
    // The buffer is aligned for inotify_event. One read may return many events, and reading
    // repeats until the nonblocking descriptor has none left.
    alignas(inotify_event) char buffer[64 * 1024];
    while (true) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0) {
            return; // EAGAIN: all read
        }
        for (ssize_t offset = 0; offset < length;) {
            inotify_event event;
            // Each record is a header followed by event.len bytes of NUL-padded name, so the
            // offset advances by both. The header is copied out rather than read in place.
            std::memcpy(&event, buffer + offset, sizeof event);
            const char* name = buffer + offset + sizeof event;
            offset += static_cast<ssize_t>(sizeof event + event.len);
            // An overflow event belongs to no folder watch, so it is handled before the folder
            // lookup.
            if ((event.mask & IN_Q_OVERFLOW) != 0) {
                // Changes were lost: look at everything again.
                for (const Folder& folder : m_folders) {
                    markFolderChanged(folder);
                    scanFolder(folder);
                }
                continue;
            }
            // Events of a watch that was already dropped find no folder and are ignored. One
            // example is the IN_IGNORED that follows a folder's deletion after its watch was set
            // to -1.
            const auto folder = std::find_if(m_folders.begin(), m_folders.end(),
                                             [&](const Folder& f) { return f.watch == event.wd; });
            if (folder == m_folders.end()) {
                continue;
            }
            if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0) {
                if ((event.mask & IN_IGNORED) == 0) {
                    ::inotify_rm_watch(m_inotify, folder->watch);
                }
                folder->watch = -1;
                m_context.log.notice(NoticeLevel::Warning, "",
                                     "folder " + folder->path.string() +
                                         " is gone; its jobs end once their flows have ended");
                // With the watch at -1, applyChange sees every job of this folder as absent and
                // drops each one once its flows end.
                markFolderChanged(*folder);
                continue;
            }
            const std::filesystem::path file = folder->path / std::string(name);
            if (isJobFileName(file.filename())) {
                m_pending.insert(file);
            } else if (file.filename() == kParameterFileName) {
                markFolderChanged(*folder);
            }
        }
    }
}

// Erases only the files that were applied; those of busy jobs stay queued for the next turn.
void JobService::applyPending() {
    for (auto file = m_pending.begin(); file != m_pending.end();) {
        file = applyChange(*file) ? m_pending.erase(file) : std::next(file);
    }
}

bool JobService::applyChange(const std::filesystem::path& file) {
    const auto known = m_jobs.find(file);
    ServedJob* job = known == m_jobs.end() ? nullptr : known->second.get();
    // m_toldBusy makes the notice appear once per change, not on every turn while the job stays
    // busy.
    if (job != nullptr && job->busy()) {
        if (m_toldBusy.insert(file).second) {
            m_context.log.notice(NoticeLevel::Info, job->name(),
                                 "changed; loaded again once its flows have ended");
        }
        return false;
    }
    // Cleared here so that a later change to a busy job is announced again.
    m_toldBusy.erase(file);
    const auto folder = std::find_if(m_folders.begin(), m_folders.end(),
                                     [&](const Folder& f) { return f.path == file.parent_path(); });
    std::error_code error;
    // A status error makes exists() false, so an unreadable file is treated like a removed one.
    const auto status = std::filesystem::status(file, error);
    const bool present =
        folder != m_folders.end() && folder->watch >= 0 && std::filesystem::exists(status);
    if (present && !std::filesystem::is_regular_file(status)) {
        // A pipe or device would block or never end when read; a folder is no job.
        m_context.log.notice(NoticeLevel::Warning, file.stem().string(),
                             "skipped: " + file.string() + " is not a regular file");
        if (job != nullptr) {
            m_jobs.erase(known);
        }
        return true;
    }
    if (!present) {
        if (job != nullptr) {
            m_context.log.notice(NoticeLevel::Info, job->name(), "removed");
            m_jobs.erase(known);
        }
        return true;
    }
    // A new file gets a job; if its start fails, the job stays Failed in m_jobs until its file
    // changes. A known job is started again. Either way the path leaves the queue.
    if (job == nullptr) {
        job =
            m_jobs.emplace(file, std::make_unique<ServedJob>(m_context, file)).first->second.get();
    } else if (job->start()) {
        m_context.log.notice(NoticeLevel::Info, job->name(), "loaded again");
        return true;
    } else {
        return true;
    }
    job->start();
    return true;
}

bool JobService::turn() {
    bool progress = false;
    // step() comes before the "||", so every job steps even after an earlier one made progress.
    for (auto& [path, job] : m_jobs) {
        progress = job->step() || progress;
    }
    if (!m_pending.empty()) {
        applyPending();
    }
    if (m_context.firings != nullptr && m_context.firings->changed()) {
        saveFirings();
    }
    return progress;
}

void JobService::saveFirings() {
    std::string error;
    if (m_context.firings->save(error)) {
        // std::exchange logs only the switches between failing and working, so a lasting failure
        // is reported once.
        if (std::exchange(m_firingsUnsaved, false)) {
            m_context.log.notice(NoticeLevel::Info, "", "the timers' firings are remembered again");
        }
    } else if (!std::exchange(m_firingsUnsaved, true)) {
        m_context.log.notice(NoticeLevel::Error, "",
                             "the timers' firings cannot be remembered (" + error +
                                 "); after a restart they may fire again or be missed");
    }
}

std::chrono::nanoseconds JobService::restTime(std::chrono::nanoseconds longest,
                                              RunWait* wait) const {
    std::chrono::nanoseconds rest = longest;
    // nextDue always gets a RunWait to fill. When the caller wants none, a local one collects the
    // descriptors and is dropped.
    RunWait unwanted;
    RunWait& gathered = wait != nullptr ? *wait : unwanted;
    for (const auto& [path, job] : m_jobs) {
        if (const std::optional<Instant> due = job->nextDue(&gathered)) {
            rest = std::min(rest, m_context.clock.timeUntil(*due));
        }
    }
    // For example, a longest rest of 1 s and one job due in 200 ms give 200 ms before
    // gathered.limit applies. The max turns any negative result into zero.
    return std::max(gathered.limit(rest), std::chrono::nanoseconds(0));
}

void JobService::run(StopSignal& stop, const ServiceLoopHooks& hooks) {
    // Index 0 is the stop signal and index 1 is inotify. The hook descriptors follow, so
    // hooks.watched[i] sits at index i + 2.
    std::vector<pollfd> descriptors{{stop.descriptor(), POLLIN, 0}, {m_inotify, POLLIN, 0}};
    for (const WatchedDescriptor& watched : hooks.watched) {
        descriptors.push_back({watched.descriptor, POLLIN, 0});
    }
    // The loop's own descriptors come first; those the running objects wait for follow them and
    // change from turn to turn. Their readiness needs no handling here: the next turn steps
    // every job.
    const std::size_t own = descriptors.size();
    RunWait wait;
    while (!stop.isSet()) {
        if (hooks.everyTurn) {
            hooks.everyTurn();
        }
        const bool progress = turn();
        wait.clear();
        const timespec limit =
            toTimespec(progress ? std::chrono::nanoseconds(0) : restTime(hooks.longestRest, &wait));
        // Dropping last turn's wait descriptors before appending this turn's keeps the loop's own
        // descriptors at fixed indexes.
        descriptors.resize(own);
        descriptors.insert(descriptors.end(), wait.descriptors.begin(), wait.descriptors.end());
        if (::ppoll(descriptors.data(), descriptors.size(), &limit, nullptr) <= 0) {
            continue; // rested, or interrupted by a signal
        }
        if (descriptors[0].revents != 0) {
            stop.waitFor(std::chrono::nanoseconds(0)); // takes the wake in
        }
        if (descriptors[1].revents != 0) {
            readChanges();
        }
        for (std::size_t index = 2; index < own; ++index) {
            if (descriptors[index].revents != 0) {
                hooks.watched[index - 2].onReadable();
            }
        }
    }
}

ServiceCounts JobService::counts() const {
    // Jobs that are neither running nor failed are waiting and are not counted separately.
    ServiceCounts counts{m_jobs.size(), 0, 0};
    for (const auto& [path, job] : m_jobs) {
        const ServedState state = job->state();
        counts.running += state == ServedState::Running ? 1 : 0;
        counts.failed += state == ServedState::Failed ? 1 : 0;
    }
    return counts;
}

std::vector<const ServedJob*> JobService::jobs() const {
    std::vector<const ServedJob*> jobs;
    jobs.reserve(m_jobs.size());
    for (const auto& [path, job] : m_jobs) {
        jobs.push_back(job.get());
    }
    return jobs;
}

// Stored paths are built from absolute, normalized folder paths, so only a path in that form
// matches, and it returns at once. A name must be unique among all jobs; a second match fails.
ServedJob* JobService::findJob(std::string_view nameOrPath, std::string& error) {
    ServedJob* found = nullptr;
    for (auto& [path, job] : m_jobs) {
        if (path == std::filesystem::path(nameOrPath)) {
            return job.get();
        }
        if (job->name() == nameOrPath) {
            if (found != nullptr) {
                error =
                    "more than one job is named '" + std::string(nameOrPath) + "'; give its path";
                return nullptr;
            }
            found = job.get();
        }
    }
    if (found == nullptr) {
        error = "no job named '" + std::string(nameOrPath) + "' is served";
    }
    return found;
}

} // namespace ravelin
