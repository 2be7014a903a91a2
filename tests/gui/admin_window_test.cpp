#include "admin_tree.h"
#include "admin_window.h"
#include "gui_fixture.h"
#include "level_dialog.h"
#include "modal_answer.h"

#include <QComboBox>
#include <QTreeWidget>

namespace ravelin::testing {
namespace {

constexpr std::string_view kJob = "<?xml version=\"1.0\"?>\r\n<TASKPOOL Name=\"alpha\">\r\n"
                                  " <OBJECTS>\r\n  <IMMEDIATE Name=\"Start\"/>\r\n </OBJECTS>\r\n"
                                  "</TASKPOOL>\r\n";

class AdminWindowTest : public GuiTest {
protected:
    AdminWindowTest() {
        folder.write("jobs/alpha.atp", kJob);
        adminFile = folder.write("admin.eax", "<?xml version=\"1.0\"?><AUTOMATION><SERVERFARM>"
                                              "<SERVER Name=\"srv\"/></SERVERFARM><FILEFARM>"
                                              "<FOLDER Path=\"jobs\" FolderType=\"explicit\"/>"
                                              "</FILEFARM></AUTOMATION>");
    }

    QTreeWidgetItem* findItem(const AdminWindow& window, const QString& text) const {
        const auto found = window.tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    std::filesystem::path adminFile;
};

TEST_F(AdminWindowTest, ShowsTheAdministrationAndRunsJobOperationsOnTheModel) {
    AdminWindow window(*env);
    ASSERT_TRUE(window.loadFile(adminFile));
    ASSERT_NE(findItem(window, "srv"), nullptr);
    QTreeWidgetItem* job = findItem(window, "alpha");
    ASSERT_NE(job, nullptr);

    window.tree()->setCurrentItem(job);
    EXPECT_GT(window.details()->topLevelItemCount(), 0); // the selected job's information rows
    EXPECT_TRUE(window.command(admincommand::kDuplicateJob));

    ASSERT_EQ(window.model().folders().at(0).jobs.size(), 2U);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "jobs" / "Kopie 1 von alpha.atp"));
    EXPECT_NE(findItem(window, "Kopie 1 von alpha"), nullptr);
}

TEST_F(AdminWindowTest, ClosingAChangedAdministrationAsksAndSavesOnYes) {
    AdminWindow window(*env);
    ASSERT_TRUE(window.loadFile(adminFile));
    window.tree()->setCurrentItem(findItem(window, "srv"));
    answerModals({[](QWidget* box) { clickButton(box, QMessageBox::Yes); }}); // delete it?
    window.command(admincommand::kRemoveServer);
    ASSERT_TRUE(window.model().servers().empty());
    ASSERT_TRUE(window.model().changed());

    answerModals({[](QWidget* box) { clickButton(box, QMessageBox::Yes); }}); // save changes?
    EXPECT_TRUE(window.mayClose());
    AdminWindow reread(*env);
    ASSERT_TRUE(reread.loadFile(adminFile));
    EXPECT_TRUE(reread.model().servers().empty());
}

TEST_F(AdminWindowTest, LevelDialogPreselectsTheStoredLevelAndStoresEachChoiceAtOnce) {
    env->settings().writeLong("LastUsed", "ExecuteInfoLevel", 3);
    LevelDialog dialog(*env);
    EXPECT_EQ(dialog.levelBox()->currentData().toInt(), 3);
    dialog.levelBox()->setCurrentIndex(1);
    EXPECT_EQ(env->settings().readLong("LastUsed", "ExecuteInfoLevel", 0), 2);

    env->settings().writeLong("LastUsed", "ExecuteInfoLevel", 9); // no such level: the first
    EXPECT_EQ(LevelDialog(*env).levelBox()->currentIndex(), 0);
}

} // namespace
} // namespace ravelin::testing
