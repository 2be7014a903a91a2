#include "admin_window.h"
#include "gui_fixture.h"
#include "main_window.h"
#include "modal_answer.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace ravelin::testing {
namespace {

constexpr std::string_view kAdmin = "<?xml version=\"1.0\"?><AUTOMATION><SERVERFARM/>"
                                    "<FILEFARM/></AUTOMATION>";

using MainWindowTest = GuiTest;

TEST_F(MainWindowTest, FirstStartOpensMaximisedAndStoresTheWindowSettingsOnClose) {
    {
        MainWindow window(*env);
        EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(window.normalGeometry().size().isEmpty() ? window.size()
                                                           : window.normalGeometry().size(),
                  QSize(700, 500));
        window.show();
        window.openLastAdministration(); // empty recent list: nothing opens
        EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
        EXPECT_TRUE(window.close());
    }
    const SettingsStore& settings = env->settings();
    EXPECT_EQ(settings.readLong("Settings", "MainWindMax", -1), 1);
    EXPECT_EQ(settings.readLong("Settings", "MainWindWidth", -1), 700);
    EXPECT_EQ(settings.readLong("Settings", "MainWindHeight", -1), 500);
}

TEST_F(MainWindowTest, LanguageSwitchRetranslatesTheMenusAndStoresTheChoice) {
    MainWindow window(*env);
    QAction* fileMenu = window.menuBar()->actions().at(0);
    EXPECT_EQ(fileMenu->text(), "&Datei");

    EXPECT_TRUE(window.switchLanguage(env->languageCode())); // the same language writes nothing
    EXPECT_FALSE(std::filesystem::exists(env->settings().filePath(Hive::User)));

    EXPECT_TRUE(window.switchLanguage(kLanguageEnglish));
    EXPECT_EQ(fileMenu->text(), "&File");
    EXPECT_EQ(env->settings().readLong("Settings", "ApplicationLanguage", 0), 44);
    EXPECT_EQ(env->settings().readLong("Settings", "ServerLanguage", 0, Hive::Machine), 44);
}

TEST_F(MainWindowTest, ReopensTheMostRecentAdministration) {
    const auto older = folder.write("older.eax", kAdmin);
    const auto newest = folder.write("newest.eax", kAdmin);
    env->settings().pushRecent(older.string());
    env->settings().pushRecent(newest.string());
    MainWindow window(*env);
    window.openLastAdministration();
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(window.activeAdministration()->model().filePath(), newest);
}

TEST_F(MainWindowTest, CancellingTheSaveOfAChangedAdministrationKeepsTheProgramRunning) {
    MainWindow window(*env);
    window.show();
    AdminWindow* admin = window.newAdministration();
    admin->model().setChanged();
    // "Save the changes?" yes, then the save-as dialog is cancelled.
    answerModals({[](QWidget* box) { clickButton(box, QMessageBox::Yes); },
                  [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); }});
    EXPECT_FALSE(window.close());
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);

    admin->model().setChanged(false);
    EXPECT_TRUE(window.close());
}

} // namespace
} // namespace ravelin::testing
