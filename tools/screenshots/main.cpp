// Renders the main views of the desktop program into PNG files, in German and in English:
// the frame with an administration and a selected job, the job editor at two zoom levels (German
// only: a sheet has no words of its own) and the execute window after a finished run. Each
// language shows its own sample jobs, the ones installed beside the program.
// Runs on Qt's offscreen platform; every setting lives in a temporary folder.
//
// usage: ravelin-screenshots OUTPUT_DIR

#include "admin/admin_window.h"
#include "editor/job_editor.h"
#include "platform/settings_store.h"
#include "shell/execute_window.h"
#include "shell/main_window.h"
#include "widgets/icons.h"
#include "widgets/shell_environment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

namespace fs = std::filesystem;
using namespace ravelin;

bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

// The sample jobs of a language, as the first start copies them for the user.
fs::path samplesFolder(const fs::path& programDir, int language) {
    return programDir / "demo" / ("Language-0" + std::to_string(language));
}

// An administration listing the samples folder of a language.
fs::path writeAdministration(const fs::path& folder, const fs::path& samples, int language) {
    const fs::path path = folder / ("samples-" + std::to_string(language) + ".eax");
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\"?>\n<AUTOMATION><SERVERFARM><SERVER Name=\"buildhost\"/>"
           "</SERVERFARM><FILEFARM><FOLDER Path=\""
        << samples.string() << "\" FolderType=\"explicit\"/></FILEFARM></AUTOMATION>\n";
    return path;
}

void selectFirstJob(QTreeWidget& tree) {
    // The first leaf below the folder farm is a job.
    QTreeWidgetItem* root = tree.topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        QTreeWidgetItem* farm = root->child(i);
        for (int f = 0; f < farm->childCount(); ++f) {
            if (farm->child(f)->childCount() > 0) {
                tree.expandAll();
                tree.setCurrentItem(farm->child(f)->child(0));
                return;
            }
        }
    }
}

bool shoot(QWidget& widget, const fs::path& file) {
    QApplication::processEvents();
    const bool saved = widget.grab().save(QString::fromStdString(file.string()));
    std::cout << (saved ? "wrote " : "could not write ") << file.string() << '\n';
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The pictures show the product's own icon in the title bars, as the program does.
    QApplication::setWindowIcon(ravelin::icons::application());
    if (argc != 2) {
        std::cerr << "usage: ravelin-screenshots OUTPUT_DIR\n";
        return 2;
    }
    const fs::path output = argv[1];
    fs::create_directories(output);
    QTemporaryDir scratch;
    const fs::path work = scratch.path().toStdString();
    const fs::path programDir = fs::path(QCoreApplication::applicationDirPath().toStdString());
    ShellEnvironment env(programDir, Branding{},
                         SettingsStore(work / "user", work / "machine", "Software\\Screenshots"));
    // A window of a fixed size, whatever the screen's.
    env.settings().writeLong("Settings", "MainWindMax", 0);
    bool ok = true;
    for (const auto& [code, suffix] : {std::pair{49, "de"}, std::pair{44, "en"}}) {
        env.loadLanguage(code);
        // A copy, so that the pictures show no path of the build.
        const fs::path samples = work / "samples" / suffix;
        fs::create_directories(samples);
        fs::copy(samplesFolder(programDir, code), samples, fs::copy_options::recursive);
        const fs::path admin = writeAdministration(work, samples, code);
        MainWindow frame(env);
        frame.resize(1280, 800);
        frame.show();
        AdminWindow* window = frame.openAdministration(admin);
        if (window == nullptr) {
            return 1;
        }
        window->showMaximized();
        selectFirstJob(*window->tree());
        ok = shoot(frame, output / ("frame-" + std::string(suffix) + ".png")) && ok;
        if (JobEditor* editor = window->editor(); editor != nullptr && code == 49) {
            // The job sheet alone, with one current and one further selected object and a
            // selected link, at the default zoom and enlarged.
            editor->edits().selectNext();
            editor->edits().selectNext();
            editor->job().objects().front()->markSelected();
            editor->job().links().front()->setSelected(true);
            editor->resize(1100, 520);
            for (const int zoom : {80, 160}) {
                editor->setZoom(zoom);
                ok = shoot(*editor, output / ("editor-zoom" + std::to_string(zoom) + ".png")) && ok;
            }
            editor->setZoom(80);
        }

        ExecuteWindow run(env, samples / "lines.atp");
        run.resize(1000, 520);
        run.show();
        waitFor([&] { return run.runList()->topLevelItemCount() >= 19; });
        ok = shoot(run, output / ("execute-" + std::string(suffix) + ".png")) && ok;
        run.close();
        frame.close();
    }
    return ok ? 0 : 1;
}
