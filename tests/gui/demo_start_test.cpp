/*
 * Starts the main window against a copy of the installed demo files and checks what a first start
 * installs and opens. It also checks that a remembered administration or an existing demo.eax is
 * used instead, and that Refresh finds job files added on disk. Each test copies the build's demo
 * folder into the test folder and points the AppDataPath setting at its data directory before any
 * window is made.
 */
#include "admin/admin_window.h"
#include "admin/model/admin_tree.h"
#include "gui/gui_fixture.h"
#include "gui/modal_answer.h"
#include "shell/main_window.h"

#include <QMdiArea>
#include <QMessageBox>
#include <QTreeWidget>

namespace ravelin::testing {
namespace {

// A first start against the sample files the build installs beside the program, with the data
// directory inside the test's folder.
class DemoStartTest : public GuiTest {
protected:
    // Runs before each test body, so the window built there reads the setting written here.
    DemoStartTest() {
        std::filesystem::copy(std::filesystem::path(RAVELIN_BIN_DIR) / "demo",
                              folder.path() / "program" / "demo",
                              std::filesystem::copy_options::recursive);
        env->settings().writeString("Install", "AppDataPath", data().string());
    }

    std::filesystem::path data() const { return folder.path() / "data"; }

    // Names come in the folder's own order, so the comparisons also check ordering.
    static std::vector<std::string> jobNames(const FolderItem& item) {
        std::vector<std::string> names;
        for (const JobItem& job : item.jobs) {
            names.push_back(job.name);
        }
        return names;
    }
};

// With no recent administration, the start installs demo.eax in the data directory, opens it as
// the only subwindow and puts it first in the recent list.
TEST_F(DemoStartTest, FirstStartInstallsAndOpensTheDemoAdministration) {
    MainWindow window(*env);
    window.openStartAdministration();
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 1);
    AdminWindow* admin = window.activeAdministration();
    AdminModel& model = admin->model();
    EXPECT_EQ(model.filePath(), data() / "demo.eax");
    // The next start reopens it instead of installing again.
    EXPECT_EQ(env->settings().recentList().front(), (data() / "demo.eax").string());

    // The demo folder comes first with the four samples, then the empty My Jobs folder, whose
    // directory is also created.
    ASSERT_EQ(model.folders().size(), 2U);
    ASSERT_EQ(model.folderType(0), FolderType::Demo);
    EXPECT_EQ(model.folderType(1), FolderType::MyJobs);
    const std::vector<std::string> samples = {"backup", "cleanup", "lines", "nightly"};
    EXPECT_EQ(jobNames(model.folders()[0]), samples);
    EXPECT_EQ(model.jobItemType(0, 0), TreeItemType::DemoJob);
    EXPECT_TRUE(model.folders()[1].jobs.empty());
    EXPECT_TRUE(std::filesystem::is_directory(data() / "My Jobs"));
    // Both languages get their samples, so that a later switch finds them.
    for (const char* language : {"Language-000", "Language-049", "Language-044"}) {
        EXPECT_TRUE(std::filesystem::exists(data() / "Demo" / language / "backup.atp")) << language;
        EXPECT_TRUE(std::filesystem::exists(data() / "Demo" / language / "parameters.xml"))
            << language;
    }

    // The samples stay as shipped: their labels cannot be edited and the model refuses.
    const auto found = admin->tree()->findItems("backup", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    EXPECT_FALSE(found.front()->flags() & Qt::ItemIsEditable);
    QString shown;
    // The answer records the box's text and clicks OK; after the refusal, the sample file on disk
    // keeps its name.
    answerModals({[&shown](QWidget* box) {
        shown = static_cast<QMessageBox*>(box)->text();
        clickButton(box, QMessageBox::Ok);
    }});
    EXPECT_FALSE(model.renameJob(0, 0, "renamed"));
    EXPECT_EQ(shown, "NoChangeDemoFolder");
    EXPECT_TRUE(std::filesystem::exists(data() / "Demo" / "Language-000" / "backup.atp"));
    EXPECT_FALSE(std::filesystem::exists(data() / "Demo" / "Language-000" / "renamed.atp"));
}

// A remembered administration is opened as it is, and the data directory is not even created.
TEST_F(DemoStartTest, AStartWithARecentAdministrationInstallsNothing) {
    const auto own = folder.write("own.eax", "<?xml version=\"1.0\"?><AUTOMATION><SERVERFARM/>"
                                             "<FILEFARM/></AUTOMATION>");
    env->settings().pushRecent(own.string());
    MainWindow window(*env);
    window.openStartAdministration();
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(window.activeAdministration()->model().filePath(), own);
    EXPECT_FALSE(std::filesystem::exists(data()));
}

// An existing demo.eax with one server is loaded rather than replaced by the shipped one.
TEST_F(DemoStartTest, AUserEditedDemoAdministrationIsNotOverwritten) {
    const std::string own = "<?xml version=\"1.0\"?><AUTOMATION><SERVERFARM>"
                            "<SERVER Name=\"srv\"/></SERVERFARM><FILEFARM/></AUTOMATION>";
    folder.write("data/demo.eax", own);
    MainWindow window(*env);
    AdminWindow* admin = window.openDemoAdministration();
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->model().servers(), std::vector<std::string>{"srv"});
}

TEST_F(DemoStartTest, RefreshPicksUpAJobFileAddedOnDisk) {
    MainWindow window(*env);
    AdminWindow* admin = window.openDemoAdministration();
    ASSERT_NE(admin, nullptr);
    ASSERT_TRUE(admin->model().folders().at(1).jobs.empty());
    // A sample job copied into My Jobs shows up in both the model and the tree after the Refresh
    // command.
    std::filesystem::copy_file(data() / "Demo" / "Language-000" / "lines.atp",
                               data() / "My Jobs" / "mine.atp");
    EXPECT_TRUE(window.command(CommandId::Refresh));
    EXPECT_EQ(jobNames(admin->model().folders().at(1)), std::vector<std::string>{"mine"});
    EXPECT_EQ(admin->tree()->findItems("mine", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
}

} // namespace
} // namespace ravelin::testing
