/*
 * Tests the main window's help command. F1 opens a UserGuideWindow as a child of the main window,
 * with the guide's pictures loadable. Asking again after a close brings back the same window. When
 * the program folder has no guide, a message box names the doc folder where it belongs and no
 * guide window appears. openGuide treats a hidden guide window as not open.
 */
#include "gui/modal_answer.h"
#include "platform/settings_store.h"
#include "shell/main_window.h"
#include "shell/user_guide_window.h"
#include "support/temporary_folder.h"
#include "widgets/shell_environment.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace ravelin::testing {
namespace {

class HelpTest : public ::testing::Test {
protected:
    // Returns null both when no guide window exists and when it is hidden, so a closed guide reads
    // as not open.
    static UserGuideWindow* openGuide(const MainWindow& window) {
        auto* guide = window.findChild<UserGuideWindow*>();
        return guide != nullptr && guide->isVisible() ? guide : nullptr;
    }

    TemporaryFolder folder;
};

TEST_F(HelpTest, F1AndTheHelpMenuShowTheGuideInsideTheProgramWithItsPictures) {
    ShellEnvironment env(
        RAVELIN_BIN_DIR, Branding{},
        SettingsStore(folder.path() / "user", folder.path() / "machine", "Software\\Test"));
    MainWindow window(env);
    window.show();
    // The window must be active before the key press so the F1 shortcut reaches it.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_F1);
    UserGuideWindow* guide = openGuide(window);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->windowTitle(), "Ravelin user guide");
    // Asks the browser for a picture by the relative name the guide uses.
    const QVariant picture = guide->browser()->loadResource(
        QTextDocument::ImageResource, QUrl(QStringLiteral("screenshots/editor-zoom80.png")));
    // A picture comes as the file's bytes, or decoded where a sharper one replaces it.
    const QImage image = picture.typeId() == QMetaType::QByteArray
                             ? QImage::fromData(picture.toByteArray())
                             : picture.value<QImage>();
    EXPECT_FALSE(image.isNull());

    // Closed and asked for again (the Help menu's entry runs the same command): the same window
    // comes back.
    guide->close();
    ASSERT_TRUE(window.command(CommandId::Help));
    // The same window is shown again rather than a second one being created.
    EXPECT_EQ(openGuide(window), guide);
    EXPECT_EQ(window.findChildren<UserGuideWindow*>().size(), 1);
}

TEST_F(HelpTest, AMissingGuideIsReportedWithTheFolderItBelongsIn) {
    // Only the message texts are copied, so the environment has its texts but no doc folder.
    std::filesystem::create_directories(folder.path() / "bin");
    std::filesystem::copy_file(std::filesystem::path(RAVELIN_BIN_DIR) / "messages-049.txt",
                               folder.path() / "bin" / "messages-049.txt");
    ShellEnvironment env(
        folder.path() / "bin", Branding{},
        SettingsStore(folder.path() / "user", folder.path() / "machine", "Software\\Test"));
    MainWindow window(env);
    window.show();
    QString shown;
    answerModals({[&shown](QWidget* box) {
        shown = qobject_cast<QMessageBox*>(box)->text();
        // Closing the box with OK lets the help command return.
        clickButton(box, QMessageBox::Ok);
    }});
    window.command(CommandId::Help);
    EXPECT_TRUE(shown.contains(QString::fromStdString((folder.path() / "bin" / "doc").string())))
        << shown.toStdString();
    // The failed lookup leaves no guide window visible.
    EXPECT_EQ(openGuide(window), nullptr);
}

} // namespace
} // namespace ravelin::testing
