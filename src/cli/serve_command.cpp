#include "admin/model/admin_file.h"
#include "admin/model/folder_places.h"
#include "cli/cli_arguments.h"
#include "cli/cli_environment.h"
#include "cli/console_service_log.h"
#include "cli/interrupt_handler.h"
#include "core/global_variables.h"
#include "objects/kind_registry.h"
#include "platform/cp1252.h"
#include "platform/settings_store.h"
#include "service/job_service.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <sys/signalfd.h>
#include <unistd.h>

namespace ravelin {

namespace {

constexpr std::string_view kUsage =
    "usage: ravelin-cli serve [--level N] [ADMIN.eax | FOLDER...]\n"
    "\n"
    "Serves every job of the given job folders (or of all folders of an administration\n"
    "file), each with its folder's parameter file, until SIGTERM or Ctrl+C. Timers fire as in\n"
    "a run; immediate starts fire only when asked ('ravelin-cli service start-job JOB'). A job\n"
    "file that changes, appears or disappears is picked up once the job's flows have ended;\n"
    "SIGHUP looks at every folder again.\n"
    "\n"
    "  --level N   write run-information lines up to level N (1 to 4); default: the setting\n"
    "              Service/InfoLevel, else 1\n"
    "\n"
    "Run lines go to standard output as JOB<TAB>TIME<TAB>OBJECT<TAB>MESSAGE<TAB>VARIABLES,\n"
    "notices and the end of every run to standard error.\n"
    "\n"
    "Exit status: 0 after SIGTERM or Ctrl+C, 1 when the service cannot start, 2 for bad\n"
    "arguments.\n";

constexpr std::string_view kServiceSection = "Service";

struct ServeOptions {
    std::vector<std::filesystem::path> folders;
    std::optional<std::string> adminFile;
    std::optional<int> level;
};

std::optional<ServeOptions> readOptions(CliArguments args, std::string& error) {
    const ArgumentReader reader(args, {"--level"});
    if (!reader.ok()) {
        error = reader.error();
        return std::nullopt;
    }
    ServeOptions options;
    for (const std::string_view word : reader.positional()) {
        const std::filesystem::path path(word);
        std::error_code ignored;
        if (path.extension() == ".eax" || std::filesystem::is_regular_file(path, ignored)) {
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
    if (const auto level = reader.value("--level")) {
        int number = 0;
        const auto [end, failure] =
            std::from_chars(level->data(), level->data() + level->size(), number);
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
    const FolderPlaces places{
        cp1252FromPath(std::filesystem::absolute(adminFile).parent_path()),
        dataDirectoryFromEnvironment(settings),
        static_cast<int>(settings.readLong("Settings", "ApplicationLanguage", 0))};
    std::vector<std::filesystem::path> folders;
    for (const FolderEntry& folder : content.folders) {
        folders.push_back(pathFromCp1252(folderDirectory(folder, places)));
    }
    return folders;
}

// A short random text, so that run ids of one start of the service differ from another's.
std::string instanceId() {
    std::random_device random;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(random()));
    return text;
}

// SIGHUP as a readable descriptor: the loop looks at the folders again when it arrives.
class HangUpSignal {
public:
    HangUpSignal() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGHUP);
        ::sigprocmask(SIG_BLOCK, &set, &m_previous);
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
    void take() const {
        signalfd_siginfo info;
        while (::read(m_descriptor, &info, sizeof info) == sizeof info) {
        }
    }

private:
    sigset_t m_previous;
    int m_descriptor = -1;
};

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
    const int level = options.level.value_or(
        configuredLevel >= 1 && configuredLevel <= 4 ? static_cast<int>(configuredLevel) : 1);

    const SystemClock clock;
    ConsoleServiceLog log(env.out(), env.err());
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
    JobService service(context, std::move(folders));
    const InterruptHandler interrupts(stop);
    const HangUpSignal hangUp;
    service.start();
    ServiceLoopHooks hooks;
    if (hangUp.descriptor() >= 0) {
        hooks.watched.push_back({hangUp.descriptor(), [&] {
                                     hangUp.take();
                                     log.notice(NoticeLevel::Info, "", "reloading");
                                     service.reload();
                                 }});
    }
    service.run(stop, hooks);
    service.stop();
    log.notice(NoticeLevel::Info, "", "stopped");
    return 0;
}

} // namespace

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
