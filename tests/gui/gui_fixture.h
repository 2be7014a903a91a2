#pragma once

// A desktop environment on a temporary folder: settings in the folder, resource-string tables
// with a few menu texts in both languages, and helpers that wait for the event loop.

#include "platform/settings_store.h"
#include "support/temporary_folder.h"
#include "widgets/shell_environment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace ravelin::testing {

class GuiTest : public ::testing::Test {
protected:
    GuiTest() {
        folder.write("program/strings-049.txt", "[QUILLON]\n14090=&Datei\n4206=Anhalten\n");
        folder.write("program/strings-044.txt", "[QUILLON]\n14090=&File\n4206=Pause\n");
        env = std::make_unique<ShellEnvironment>(
            folder.path() / "program", Branding{},
            SettingsStore(folder.path() / "user", folder.path() / "machine", "Software\\Test"));
    }

    // Runs the event loop until done() holds or the time is up; returns done().
    static bool waitFor(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < limit.count()) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return done();
    }

    TemporaryFolder folder;
    std::unique_ptr<ShellEnvironment> env;
};

} // namespace ravelin::testing
