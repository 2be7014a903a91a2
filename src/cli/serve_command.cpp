/*
 * Runs the job service in the foreground until it is told to stop. serveCommand checks the
 * options, and serve then gathers the folders, taking them from the administration file when one
 * is given. It also chooses the info level and the log, opens the control socket and the
 * remembered firings, and builds the JobService. The service loop takes hooks: each turn sends a
 * keep-alive and the status to the service manager, one hook answers control requests, and another
 * reloads on SIGHUP. The StopSignal, woken by interrupts or by the context's stop callback, ends
 * the loop, and the service is then stopped.
 */
#include "admin/model/admin_file.h"
#include "admin/model/folder_places.h"
#include "cli/cli_arguments.h"
#include "cli/cli_environment.h"
#include "cli/console_service_log.h"
#include "cli/interrupt_handler.h"
#include "core/global_variables.h"
#include "core/language_choice.h"
#include "objects/kind_registry.h"
#include "platform/settings_store.h"
#include "service/firing_state.h"
#include "service/job_service.h"
#include "service/service_control.h"
#include "service/service_journal.h"
#include "service/service_manager.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <sys/signalfd.h>
#include <unistd.h>

namespace ravelin {

namespace {

constexpr std::string_view kUsage =
    "usage: ravelin-cli serve [--level N] [--log WHERE] [--runtime-dir DIR]\n"
    "                         [--state-dir DIR] [--catch-up] [ADMIN.eax | FOLDER...]\n"
    "\n"
    "Serves every job of the given job folders (or of all folders of an administration\n"
    "file), each with its folder's parameter file, until SIGTERM or Ctrl+C. Timers fire as in\n"
    "a run; immediate starts fire only when asked ('ravelin-cli service start-job JOB'). A job\n"
    "file that changes, appears or disappears is picked up once the job's flows have ended;\n"
    "SIGHUP looks at every folder again.\n"
    "\n"
    "  --level N   write run-information lines up to level N (1 to 4); default: the setting\n"
    "              Service/InfoLevel, else 1\n"
    "  --log WHERE  journal: run lines, the end of every run and notices go to the journal\n"
    "              with RAVELIN_ fields ('ravelin-cli history' lists the runs); console: to\n"
    "              the terminal; default: the journal when started by systemd\n"
    "  --state-dir DIR\n"
    "              where the timers' last firings are remembered, so that a restart neither\n"
    "              fires a slot twice nor forgets one; default: $STATE_DIRECTORY, else\n"
    "              $XDG_STATE_HOME/ravelin or ~/.local/state/ravelin (root: /var/lib/ravelin)\n"
    "  --catch-up  fire each timer once whose slot fell while the service was down, with a\n"
    "              line naming the slot; default: the setting Service/CatchUp (0: off)\n"
    "  --runtime-dir DIR\n"
    "              where the control socket of 'ravelin-cli service' is made; default:\n"
    "              $RUNTIME_DIRECTORY, else $XDG_RUNTIME_DIR/ravelin, else /run/ravelin\n"
    "\n"
    "On the console run lines go to standard output as\n"
    "JOB<TAB>TIME<TAB>OBJECT<TAB>MESSAGE<TAB>VARIABLES, notices and the end of every run to\n"
    "standard error.\n"
    "\n"
    "Exit status: 0 after SIGTERM or Ctrl+C, 1 when the service cannot start, 2 for bad\n"
    "arguments.\n";

constexpr std::string_view kServiceSection = "Service";

// readOptions ensures that exactly one of adminFile and folders is given. An empty level means the
// Service/InfoLevel setting decides it.
struct ServeOptions {
    std::vector<std::filesystem::path> folders;
    std::optional<std::string> adminFile;
    std::optional<int> level;
    std::filesystem::path runtimeDirectory;
    bool journal = false;
    std::filesystem::path stateDirectory;
    bool catchUp = false;
};

// $STATE_DIRECTORY (set by the service manager, first entry), else the user's state folder;
// root's is /var/lib/ravelin.
std::filesystem::path defaultStateDirectory() {
    // The variable may list several paths separated by colons, and only the first is taken:
    // "/var/lib/a:/var/lib/b" gives "/var/lib/a".
    if (const char* state = std::getenv("STATE_DIRECTORY"); state && *state) {
        return std::string(state, std::strcspn(state, ":"));
    }
    if (::geteuid() == 0) {
        return "/var/lib/ravelin";
    }
    // Only an absolute XDG_STATE_HOME is used; a relative one falls through to HOME.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / "ravelin";
    }
    const char* home = std::getenv("HOME");
    // Without HOME the path becomes "/.local/state/ravelin".
    return std::filesystem::path(home ? home : "/") / ".local/state/ravelin";
}

// The remembered firings, or null after saying why there are none.
std::unique_ptr<FiringState> openFiringState(const std::filesystem::path& directory,
                                             ServiceLog& log) {
    std::error_code error;
    // A directory that already exists is not an error; a failure is caught in error instead of
    // being thrown.
    std::filesystem::create_directories(directory, error);
    auto state = std::make_unique<FiringState>(directory / kFiringStateName);
    std::string reason;
    // A directory error takes precedence over loading, and otherwise load fills in reason.
    // Returning null does not stop the service, which then runs without remembered firings.
    if (error) {
        reason = directory.string() + ": " + error.message();
    } else if (state->load(reason)) {
        return state;
    }
    log.notice(NoticeLevel::Error, "",
               "no firings are remembered (" + reason +
                   "); after a restart timers may fire again or be missed");
    return nullptr;
}

std::optional<ServeOptions> readOptions(CliArguments args, std::string& error) {
    const ArgumentReader reader(args, {"--level", "--log", "--runtime-dir", "--state-dir"},
                                {"--catch-up"});
    if (!reader.ok()) {
        error = reader.error();
        return std::nullopt;
    }
    ServeOptions options;
    for (const std::string_view word : reader.positional()) {
        const std::filesystem::path path(word);
        std::error_code ignored;
        // A word counts as an administration file when it ends in ".eax" or names an existing
        // regular file. Anything else is taken as a folder without checking that it exists.
        if (path.extension() == ".eax" || std::filesystem::is_regular_file(path, ignored)) {
            // An administration file must be the only positional word, so both "a.eax dir" and
            // "dir a.eax" are refused.
            if (options.adminFile || reader.positional().size() > 1) {
                error = "give one administration file or job folders, not both";
                return std::nullopt;
            }
            options.adminFile = std::string(word);
        } else {
            options.folders.push_back(path);
        }
    }
    if (!options.adminFile && options.folders.empty()) {
        error = "expects an administration file or job folders";
        return std::nullopt;
    }
    options.runtimeDirectory = reader.value("--runtime-dir")
                                   ? std::filesystem::path(*reader.value("--runtime-dir"))
                                   : defaultRuntimeDirectory();
    options.stateDirectory = reader.value("--state-dir")
                                 ? std::filesystem::path(*reader.value("--state-dir"))
                                 : defaultStateDirectory();
    options.catchUp = reader.flag("--catch-up");
    // systemd names the journal stream it connects standard output and error to.
    const char* journalStream = std::getenv("JOURNAL_STREAM");
    // The journal is the default only when JOURNAL_STREAM is set and not empty; --log overrides
    // this either way.
    options.journal = journalStream != nullptr && *journalStream != '\0';
    if (const auto log = reader.value("--log")) {
        if (*log != "journal" && *log != "console") {
            error = "--log must be journal or console";
            return std::nullopt;
        }
        options.journal = *log == "journal";
    }
    if (const auto level = reader.value("--level")) {
        int number = 0;
        const auto [end, failure] =
            std::from_chars(level->data(), level->data() + level->size(), number);
        // The whole text must be a number from 1 to 4: "5", "0" and "2x" are refused.
        if (failure != std::errc() || end != level->data() + level->size() || number < 1 ||
            number > 4) {
            error = "--level must be 1, 2, 3 or 4";
            return std::nullopt;
        }
        options.level = number;
    }
    return options;
}

// The folders of an administration file, or nullopt after showing why it cannot be read.
std::optional<std::vector<std::filesystem::path>>
adminFolders(CliEnvironment& env, const SettingsStore& settings, const std::string& adminFile) {
    AdminFileContent content;
    if (!showFailure(loadAdminFile(content, adminFile), env.ui())) {
        return std::nullopt;
    }
    // Each folder entry is resolved against the administration file's absolute directory, the data
    // directory and the start language.
    const FolderPlaces places{std::filesystem::absolute(adminFile).parent_path(),
                              dataDirectoryFromEnvironment(settings), startLanguage(settings)};
    std::vector<std::filesystem::path> folders;
    for (const FolderEntry& folder : content.folders) {
        folders.push_back(folderDirectory(folder, places));
    }
    return folders;
}

// A short random text, so that run ids of one start of the service differ from another's.
std::string instanceId() {
    std::random_device random;
    char text[16];
    // A single value from random_device, printed as at least eight hex digits.
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(random()));
    return text;
}

// SIGHUP as a readable descriptor: the loop looks at the folders again when it arrives.
class HangUpSignal {
public:
    // SIGHUP is blocked so that its default action, ending the process, does not happen; instead
    // it becomes readable on the signalfd. The previous mask is kept for the destructor.
    HangUpSignal() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGHUP);
        ::sigprocmask(SIG_BLOCK, &set, &m_previous);
        // If signalfd fails, the descriptor stays negative and serve does not watch it.
        m_descriptor = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    }
    ~HangUpSignal() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
        ::sigprocmask(SIG_SETMASK, &m_previous, nullptr);
    }
    HangUpSignal(const HangUpSignal&) = delete;
    HangUpSignal& operator=(const HangUpSignal&) = delete;
    int descriptor() const { return m_descriptor; }
    // The descriptor is non-blocking, so this reads until nothing is pending, which leaves it no
    // longer readable.
    void take() const {
        signalfd_siginfo info;
        while (::read(m_descriptor, &info, sizeof info) == sizeof info) {
        }
    }

private:
    sigset_t m_previous;
    int m_descriptor = -1;
};

// What systemctl status shows: how many jobs are served and what they do.
std::string statusText(const JobService& service) {
    const ServiceCounts counts = service.counts();
    // For example, 5 jobs with 1 failed to load give "serving 4 jobs, 1 failed to load".
    const std::size_t served = counts.jobs - counts.failed;
    std::string text = "serving " + std::to_string(served) + (served == 1 ? " job" : " jobs");
    if (counts.running > 0) {
        text += ", " + std::to_string(counts.running) + " running";
    }
    if (counts.failed > 0) {
        text += ", " + std::to_string(counts.failed) + " failed to load";
    }
    return text;
}

int serve(CliEnvironment& env, const ServeOptions& options) {
    const SettingsStore settings = SettingsStore::open(env.branding().globalRegKey);
    std::vector<std::filesystem::path> folders = options.folders;
    if (options.adminFile) {
        auto fromFile = adminFolders(env, settings, *options.adminFile);
        if (!fromFile) {
            return 1;
        }
        folders = std::move(*fromFile);
    }
    const long configuredLevel = settings.readLong(kServiceSection, "InfoLevel", 1);
    // The command line wins. Otherwise the setting is used when it is from 1 to 4, else 1: a
    // setting of 7 gives 1.
    const int level = options.level.value_or(
        configuredLevel >= 1 && configuredLevel <= 4 ? static_cast<int>(configuredLevel) : 1);

    const SystemClock clock;
    ConsoleServiceLog console(env.out(), env.err());
    JournalServiceLog journal;
    // Both logs are built, and the reference picks the one every later notice goes to.
    ServiceLog& log = options.journal ? static_cast<ServiceLog&>(journal) : console;
    StopSignal stop;
    ServiceContext context{standardKinds(),
                           env.catalogue(),
                           clock,
                           log,
                           {localComputerName(), RAVELIN_VERSION, env.branding().serviceName,
                            env.branding().serviceDisplayName},
                           processEnvironment(),
                           &settings,
                           [&stop] { stop.wake(); },
                           level,
                           instanceId()};
    std::string error;
    // The control socket is opened before any job is loaded, so failing to open it ends the
    // command with 1 without starting anything.
    std::optional<ControlServer> control = ControlServer::open(options.runtimeDirectory, error);
    if (!control) {
        env.err() << "ravelin-cli serve: " << error << '\n';
        return 1;
    }
    const std::unique_ptr<FiringState> firings = openFiringState(options.stateDirectory, log);
    // firings may be null here when openFiringState has already reported why.
    context.firings = firings.get();
    // Catch-up is on when either the flag or the setting asks for it; the flag cannot turn the
    // setting off.
    context.catchUp = options.catchUp || settings.readLong(kServiceSection, "CatchUp", 0) != 0;
    JobService service(context, std::move(folders));
    const InterruptHandler interrupts(stop);
    const HangUpSignal hangUp;
    ServiceManagerLink manager;
    service.start();
    // The service manager is told that the service is ready only after start has returned, and the
    // message carries the first status.
    manager.ready(statusText(service));
    ServiceLoopHooks hooks;
    if (const auto longest = manager.longestRest()) {
        // The loop's longest rest is set to the smaller of the manager's value and kLongestRest;
        // without a value from the manager, the hooks keep their default.
        hooks.longestRest = std::min<std::chrono::nanoseconds>(*longest, kLongestRest);
    }
    hooks.everyTurn = [&] {
        manager.keepAlive();
        manager.status(statusText(service));
    };
    // Requests on the control socket are answered by answerControl, and a refused requester is
    // logged as a warning.
    hooks.watched.push_back(
        {control->descriptor(), [&] {
             control->answer(
                 [&](std::string_view request) { return answerControl(service, request); },
                 [&](const std::string& who) {
                     log.notice(NoticeLevel::Warning, "", "refused a request of " + who);
                 });
         }});
    // SIGHUP is watched only when its signalfd could be made.
    if (hangUp.descriptor() >= 0) {
        hooks.watched.push_back({hangUp.descriptor(), [&] {
                                     // The reload goes in this order: drain the signal, tell the
                                     // manager it is reloading, log it, reload, then report ready
                                     // with the new status.
                                     hangUp.take();
                                     manager.reloading();
                                     log.notice(NoticeLevel::Info, "", "reloading");
                                     service.reload();
                                     manager.ready(statusText(service));
                                 }});
    }
    // run returns once stop is woken. After that the manager is told the service is stopping
    // before the jobs are stopped.
    service.run(stop, hooks);
    manager.stopping();
    service.stop();
    log.notice(NoticeLevel::Info, "", "stopped");
    return 0;
}

} // namespace

// Help prints the usage with exit 0; bad options print the error and the usage with exit 2.
int serveCommand(CliEnvironment& env, CliArguments args) {
    if (wantsHelp(args)) {
        env.out() << kUsage;
        return 0;
    }
    std::string error;
    const std::optional<ServeOptions> options = readOptions(args, error);
    if (!options) {
        env.err() << "ravelin-cli serve: " << error << "\n\n" << kUsage;
        return 2;
    }
    return serve(env, *options);
}

} // namespace ravelin
