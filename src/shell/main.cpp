// The desktop program. Without a display it says so and points to the command-line tool rather
// than failing deep inside the windowing system.

#include "core/branding.h"
#include "platform/settings_store.h"
#include "shell/main_window.h"
#include "widgets/icons.h"
#include "widgets/shell_environment.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

bool displayAvailable() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

std::filesystem::path programPath(const char* argv0) {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(argv0) : path;
}

} // namespace

int main(int argc, char* argv[]) {
    if (!displayAvailable()) {
        std::fputs("ravelin: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                   "Run jobs without a display with ravelin-cli, for example:\n"
                   "  ravelin-cli run JOB.atp\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // Every window of the program shows the product's icon, and the desktop ties the windows to
    // the program's desktop entry.
    QApplication::setWindowIcon(ravelin::icons::application());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ravelin::icons::kApplicationName));
    const std::filesystem::path program = programPath(argc > 0 ? argv[0] : "ravelin");
    ravelin::Branding branding = ravelin::Branding::load(program);
    ravelin::SettingsStore settings = ravelin::SettingsStore::open(branding.globalRegKey);
    ravelin::ShellEnvironment env(program.parent_path(), std::move(branding), std::move(settings));
    ravelin::MainWindow window(env);
    window.show();
    QTimer::singleShot(0, &window, &ravelin::MainWindow::openStartAdministration);
    return QApplication::exec();
}
