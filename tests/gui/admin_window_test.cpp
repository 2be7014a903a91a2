/*
 * Drives the administration window against a small administration file with one server and one
 * explicit jobs folder holding the job alpha. The tests cover tree commands, the editor that opens
 * for a selected job, close and save prompts, the clipboard, keyboard deletion, splitter
 * proportions and Save As naming. Each test loads the file into a fresh AdminWindow and selects
 * tree items by their exact text. Answers are queued with answerModals before the command that
 * raises a box, since the boxes are modal. Results are read back from the model, the tree and the
 * files on disk.
 */
#include "admin/admin_window.h"
#include "admin/model/admin_tree.h"
#include "core/job_file.h"
#include "core/taskpool.h"
#include "editor/job_editor.h"
#include "gui/gui_fixture.h"
#include "gui/modal_answer.h"
#include "objects/kind_registry.h"
#include "widgets/level_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QMimeData>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

namespace ravelin::testing {
namespace {

// CRLF line ends and a lone IMMEDIATE object keep the job minimal; the same text is reused as a
// second job file and as clipboard text that must not paste.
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

    // The item of the only folder, whose label is its directory.
    static QTreeWidgetItem* folderItem(AdminWindow& window) {
        // folderCaption(0) is the label the tree gives the first folder, so the lookup follows
        // however the model formats it.
        return findItem(window, QString::fromStdString(window.model().folderCaption(0)));
    }

    static QTreeWidgetItem* findItem(const AdminWindow& window, const QString& text) {
        // MatchRecursive searches below the top level and the first hit wins, so names looked up
        // here must be unique in the tree.
        const auto found = window.tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    // The splitter between the tree and the panes (across), or between the two panes.
    static QSplitter* splitter(const AdminWindow& window, Qt::Orientation orientation) {
        // With one splitter across and one down, orientation alone tells them apart.
        for (QSplitter* split : window.findChildren<QSplitter*>()) {
            if (split->orientation() == orientation) {
                return split;
            }
        }
        return nullptr;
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
    ASSERT_NE(window.editor(), nullptr); // the selected job opens in its editor
    EXPECT_EQ(window.details()->topLevelItemCount(), 0) << "rows only for a current object";
    // Selecting an object in the editor is what gives the details pane its rows.
    window.editor()->edits().selectNext();
    window.editor()->command(CommandId::SelectAll); // any command refreshes the panes
    EXPECT_GT(window.details()->topLevelItemCount(), 0);
    // The copy lands in the same folder as Kopie 1 von alpha, both on disk and in the tree.
    EXPECT_TRUE(window.command(CommandId::DuplicateJob));

    ASSERT_EQ(window.model().folders().at(0).jobs.size(), 2U);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "jobs" / "Kopie 1 von alpha.atp"));
    EXPECT_NE(findItem(window, "Kopie 1 von alpha"), nullptr);
}

TEST_F(AdminWindowTest, ClosingAChangedAdministrationAsksAndSavesOnYes) {
    AdminWindow window(*env);
    ASSERT_TRUE(window.loadFile(adminFile));
    window.tree()->setCurrentItem(findItem(window, "srv"));
    answerModals({[](QWidget* box) { clickButton(box, QMessageBox::Yes); }}); // delete it?
    // RemoveServer changes only the model in memory; changed() stays set until the administration
    // is saved.
    window.command(CommandId::RemoveServer);
    ASSERT_TRUE(window.model().servers().empty());
    ASSERT_TRUE(window.model().changed());

    answerModals({[](QWidget* box) { clickButton(box, QMessageBox::Yes); }}); // save changes?
    // With Yes queued, mayClose saves the administration file, and a second window reads it back
    // without the server.
    EXPECT_TRUE(window.mayClose());
    AdminWindow reread(*env);
    ASSERT_TRUE(reread.loadFile(adminFile));
    EXPECT_TRUE(reread.model().servers().empty());
}

TEST_F(AdminWindowTest, AJobThatCannotBeSavedKeepsTheWindowOpenUnlessDiscarded) {
    AdminWindow window(*env);
    ASSERT_TRUE(window.loadFile(adminFile));
    window.tree()->setCurrentItem(findItem(window, "alpha"));
    ASSERT_NE(window.editor(), nullptr);
    // Marking the job modified makes mayClose try to save it, and removing its folder makes that
    // save fail.
    window.editor()->edits().job().setModified();
    std::filesystem::remove_all(folder.path() / "jobs"); // the save has nowhere to go

    const auto ok = [](QWidget* box) { clickButton(box, QMessageBox::Ok); };
    // Boxes are answered in order: Ok dismisses the report of the failed save and No refuses to
    // discard the changes, so the window must stay open.
    answerModals({ok, [](QWidget* box) { clickButton(box, QMessageBox::No); }});
    EXPECT_FALSE(window.mayClose());
    EXPECT_NE(window.editor(), nullptr) << "the unsaved job stays open for another try";

    // Yes to the same question discards the job's changes and lets the window close.
    answerModals({ok, [](QWidget* box) { clickButton(box, QMessageBox::Yes); }});
    EXPECT_TRUE(window.mayClose());
}

TEST_F(AdminWindowTest, RefreshKeepsTheOpenJobsEditorAndItsUndoSteps) {
    AdminWindow window(*env);
    ASSERT_TRUE(window.loadFile(adminFile));
    window.tree()->setCurrentItem(findItem(window, "alpha"));
    JobEditor* editor = window.editor();
    ASSERT_NE(editor, nullptr);
    // Adding an object records one undo step, which the refreshes and the declined delete below
    // must not lose.
    ASSERT_NE(editor->edits().addObject(KindCode::Immediate), nullptr);

    EXPECT_TRUE(
        window.command(CommandId::Refresh)); // refresh saves the job and scans every folder again
    EXPECT_EQ(window.editor(), editor);
    EXPECT_EQ(editor->edits().history().undoCount(), 1U);

    // A file that sorts before it turns up: the open job moves down the list, its editor stays.
    folder.write("jobs/aaa.atp", kJob);
    EXPECT_TRUE(window.command(CommandId::Refresh));
    EXPECT_EQ(window.editor(), editor);
    EXPECT_EQ(window.tree()->currentItem(), findItem(window, "alpha"));

    // Deleting it, answered No, leaves it open with its undo steps.
    answerModals({[](QWidget* box) { clickButton(box, QMessageBox::No); }});
    // DeleteJob reports true even when the confirmation is answered No.
    EXPECT_TRUE(window.command(CommandId::DeleteJob));
    EXPECT_EQ(window.editor(), editor);
    EXPECT_EQ(editor->edits().history().undoCount(), 1U);

    // Answered Yes, the editor goes with the job and the tree opens the one left.
    answerModals({[](QWidget* box) { clickButton(box, QMessageBox::Yes); }});
    // After the deletion aaa becomes current, and its editor opens.
    EXPECT_TRUE(window.command(CommandId::DeleteJob));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "jobs" / "alpha.atp"));
    ASSERT_NE(window.editor(), nullptr);
    EXPECT_EQ(window.tree()->currentItem(), findItem(window, "aaa"));
}

TEST_F(AdminWindowTest, SavingIntoAnotherFolderLeavesTheOpenJobSafely) {
    AdminWindow window(*env);
    ASSERT_TRUE(window.loadFile(adminFile));
    // repaint only paints a visible widget, so the window is shown first.
    window.show();
    window.tree()->setCurrentItem(findItem(window, "alpha"));
    ASSERT_NE(window.editor(), nullptr);
    const std::filesystem::path elsewhere = folder.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere / "jobs");
    // The file chooser is a modal QFileDialog, so it is answered by selecting a path and invoking
    // accept rather than by clicking a button.
    answerModals({[elsewhere](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(chooser, nullptr);
        chooser->selectFile(QString::fromStdString((elsewhere / "moved.eax").string()));
        QMetaObject::invokeMethod(chooser, "accept");
    }});
    ASSERT_TRUE(window.command(CommandId::SaveAs));
    window.repaint(); // painting what the tree shows now must not reach the job that was left
    // The editor may close along with the move; if one remains, it must edit the same document the
    // model reports as open.
    if (JobEditor* editor = window.editor()) {
        EXPECT_EQ(&editor->job(), window.model().openJobDocument());
    }
}

TEST_F(AdminWindowTest, ASampleJobInAnOrdinaryFolderIsRenamedWhenItsLabelIsEdited) {
    // Demo="1" marks a sample job; in an ordinary folder its label must still be editable.
    folder.write("jobs/sample.atp", "<?xml version=\"1.0\"?>\r\n<TASKPOOL Name=\"sample\" "
                                    "Demo=\"1\">\r\n</TASKPOOL>\r\n");
    AdminWindow window(*env);
    ASSERT_TRUE(window.loadFile(adminFile));
    QTreeWidgetItem* sample = findItem(window, "sample");
    ASSERT_NE(sample, nullptr);
    ASSERT_TRUE(sample->flags() & Qt::ItemIsEditable);
    // Setting the item text acts as a label edit; the renamed item appears only later, so it is
    // awaited.
    sample->setText(0, QStringLiteral("renamed"));
    EXPECT_TRUE(waitFor([&] { return findItem(window, "renamed") != nullptr; }));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "jobs" / "renamed.atp"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "jobs" / "sample.atp"));
}

TEST_F(AdminWindowTest, LevelDialogPreselectsTheStoredLevelAndStoresEachChoiceAtOnce) {
    // The dialog reads LastUsed/ExecuteInfoLevel when it is built and preselects the entry whose
    // data matches.
    env->settings().writeLong("LastUsed", "ExecuteInfoLevel", 3);
    LevelDialog dialog(*env);
    EXPECT_EQ(dialog.levelBox()->currentData().toInt(), 3);
    // Index 1 carries level 2, and choosing it writes the setting at once, without any Ok.
    dialog.levelBox()->setCurrentIndex(1);
    EXPECT_EQ(env->settings().readLong("LastUsed", "ExecuteInfoLevel", 0), 2);

    env->settings().writeLong("LastUsed", "ExecuteInfoLevel", 9); // no such level: the first
    EXPECT_EQ(LevelDialog(*env).levelBox()->currentIndex(), 0);
}

TEST_F(AdminWindowTest, DeleteKeyRemovesTheSelectedServerOrJobButNoFolder) {
    folder.write("jobs/beta.atp", kJob);
    AdminWindow window(*env);
    ASSERT_TRUE(window.loadFile(adminFile));
    const auto yes = [](QWidget* box) { clickButton(box, QMessageBox::Yes); };

    window.tree()->setCurrentItem(folderItem(window));
    QTest::keyClick(window.tree(), Qt::Key_Delete); // a folder leaves only by its menu
    EXPECT_EQ(window.model().folders().size(), 1U);
    window.tree()->setCurrentItem(findItem(window, "srv"));
    // No answer is queued here, so neither a Delete on the folder nor Ctrl+Delete on the server
    // may raise a confirmation box.
    QTest::keyClick(window.tree(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(window.model().servers().size(), 1U);

    // Plain Delete on the server asks first, and the queued Yes confirms.
    answerModals({yes});
    QTest::keyClick(window.tree(), Qt::Key_Delete);
    EXPECT_TRUE(window.model().servers().empty());

    // The last job goes; the selection moves to the one before it, then to the folder.
    window.tree()->setCurrentItem(findItem(window, "beta"));
    answerModals({yes});
    QTest::keyClick(window.tree(), Qt::Key_Delete);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "jobs" / "beta.atp"));
    ASSERT_NE(window.tree()->currentItem(), nullptr);
    // beta was the last job in the folder, so the selection steps back to alpha.
    EXPECT_EQ(window.tree()->currentItem()->text(0), "alpha");
    answerModals({yes});
    QTest::keyClick(window.tree(), Qt::Key_Delete);
    // With no job left, the folder itself becomes current.
    EXPECT_EQ(window.tree()->currentItem(), folderItem(window));
}

TEST_F(AdminWindowTest, FrameCommandsWithNothingFittingSelectedDoNothing) {
    AdminWindow window(*env);
    ASSERT_TRUE(window.loadFile(adminFile));
    window.tree()->setCurrentItem(window.tree()->topLevelItem(0)); // the root
    // Each of these commands needs a fitting server, folder or job selected; at the root each
    // returns false and the administration stays unchanged.
    for (const CommandId id :
         {CommandId::Paste, CommandId::Delete, CommandId::Copy, CommandId::NewJob,
          CommandId::RemoveFolder, CommandId::RemoveServer, CommandId::Run}) {
        EXPECT_FALSE(window.command(id)) << static_cast<int>(id);
    }
    EXPECT_FALSE(window.model().changed());
}

TEST_F(AdminWindowTest, CopiedJobPastesAsACopyAndPlainTextPastesNothing) {
    AdminWindow window(*env);
    ASSERT_TRUE(window.loadFile(adminFile));
    // Plain text holding a job's XML lacks the job clipboard format, so pasting it adds nothing,
    // although Paste still reports true.
    QApplication::clipboard()->setText(QString::fromLatin1(kJob.data()));
    window.tree()->setCurrentItem(folderItem(window));
    EXPECT_TRUE(window.command(CommandId::Paste));
    EXPECT_EQ(window.model().folders().at(0).jobs.size(), 1U); // text of a job is not a job

    window.tree()->setCurrentItem(findItem(window, "alpha"));
    EXPECT_TRUE(window.command(CommandId::Copy));
    // Copy puts both the job clipboard format and the job's XML as text on the clipboard.
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->hasFormat(QString::fromLatin1(kJobClipboardFormat)));
    EXPECT_TRUE(copied->text().contains("TASKPOOL"));

    EXPECT_TRUE(window.command(CommandId::Paste)); // into the selected job's folder
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "jobs" / "Kopie 1 von alpha.atp"));
    // The pasted copy becomes current only later, so it is polled for.
    EXPECT_TRUE(waitFor(
        [&] { return window.tree()->currentItem() == findItem(window, "Kopie 1 von alpha"); }));
}

TEST_F(AdminWindowTest, ALongJobNameWidensTheTreeColumnInsteadOfBeingCut) {
    // The name is far wider than the tree's share of a 600-pixel window.
    const std::string name = "monthly invoices for every customer of the northern region";
    folder.write("jobs/" + name + ".atp",
                 "<?xml version=\"1.0\"?>\r\n<TASKPOOL Name=\"" + name + "\">\r\n</TASKPOOL>\r\n");
    AdminWindow window(*env);
    ASSERT_TRUE(window.loadFile(adminFile));
    window.resize(600, 400);
    window.show();
    QTreeWidgetItem* job = findItem(window, QString::fromStdString(name));
    ASSERT_NE(job, nullptr);
    QTreeWidget* tree = window.tree();
    // The tree gets its narrow width only after layout has run, so the test waits for it to drop
    // below 300 pixels.
    ASSERT_TRUE(waitFor([tree] { return tree->width() < 300; }));
    // The text ends at the item's left edge, which includes its indentation, plus the width of the
    // label in the tree's font.
    const int textEnd =
        tree->visualItemRect(job).left() + tree->fontMetrics().horizontalAdvance(job->text(0));
    EXPECT_GT(tree->columnWidth(0), textEnd);
}

TEST_F(AdminWindowTest, DraggedSeparatorsKeepTheirLimitsAndStoreTheProportion) {
    AdminWindow window(*env);
    window.resize(1000, 600);
    window.show();
    QSplitter* across = splitter(window, Qt::Horizontal);
    QSplitter* down = splitter(window, Qt::Vertical);
    ASSERT_TRUE(across != nullptr && down != nullptr);
    EXPECT_EQ(across->sizes().at(0), 200); // the default 200 per mille

    across->setSizes({10, 990}); // to the far left
    // setSizes does not emit splitterMoved, so the signal is sent by hand, as a drag would send
    // it.
    emit across->splitterMoved(10, 1);
    // A tree dragged to 10 pixels is held at 100, which in a 1000-pixel window is also the 100 per
    // mille that gets stored.
    EXPECT_EQ(across->sizes().at(0), 100);
    EXPECT_EQ(env->settings().readLong("LastUsed", "TreeViewWidthPromille", 0), 100);

    down->setSizes({597, 0}); // to the bottom
    emit down->splitterMoved(597, 1);
    EXPECT_GE(600 - down->sizes().at(0), 50); // room for the separator and the information
    // The stored height is the upper pane's share of the 600-pixel height in per mille, with a
    // tolerance of 2 for rounding.
    EXPECT_NEAR(env->settings().readLong("LastUsed", "DetailWindowHeightPromille", 0),
                down->sizes().at(0) * 1000 / 600, 2);

    window.resize(2000, 600); // the proportion, not the pixels, is kept
    // The stored 100 per mille of the new 2000-pixel width gives the 200 awaited here.
    EXPECT_TRUE(waitFor([&] { return across->sizes().at(0) == 200; }));
}

TEST_F(AdminWindowTest, SaveAsAddsTheExtensionOfTheChosenFilter) {
    AdminWindow window(*env);
    ASSERT_TRUE(window.loadFile(adminFile));
    // A name without an extension gets .eax, an uppercase .EAX is kept as typed, and any other
    // extension is kept with .eax appended.
    const std::pair<const char*, const char*> cases[] = {
        {"second", "second.eax"}, {"third.EAX", "third.EAX"}, {"my.admin", "my.admin.eax"}};
    for (const auto& [typed, saved] : cases) {
        const std::filesystem::path target = folder.path() / typed;
        answerModals({[target](QWidget* modal) {
            auto* chooser = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(chooser, nullptr);
            chooser->selectFile(QString::fromStdString(target.string()));
            QMetaObject::invokeMethod(chooser, "accept");
        }});
        EXPECT_TRUE(window.command(CommandId::SaveAs));
        EXPECT_TRUE(std::filesystem::exists(folder.path() / saved)) << typed;
        // After each save the model points at the new file, so the next round saves from there.
        EXPECT_EQ(window.model().filePath(), folder.path() / saved) << typed;
    }
}

TEST_F(AdminWindowTest, APastedJobKeepsTheNameTheTreeShowedOrBecomesACopyOfIt) {
    // The file's name is what the tree shows; the Name inside it is an old one.
    folder.write("jobs/beta.atp", "<?xml version=\"1.0\"?>\r\n<TASKPOOL Name=\"old\">\r\n"
                                  "</TASKPOOL>\r\n");
    // Two explicit folders give the paste a target apart from the folder it was copied from.
    const auto admin = folder.write(
        "two.eax", "<?xml version=\"1.0\"?><AUTOMATION><SERVERFARM/><FILEFARM>"
                   "<FOLDER Path=\"jobs\" FolderType=\"explicit\"/>"
                   "<FOLDER Path=\"other\" FolderType=\"explicit\"/></FILEFARM></AUTOMATION>");
    std::filesystem::create_directories(folder.path() / "other");
    AdminWindow window(*env);
    ASSERT_TRUE(window.loadFile(admin));
    window.tree()->setCurrentItem(findItem(window, "beta"));
    ASSERT_TRUE(window.command(CommandId::CopyJob));
    const QString other = QString::fromStdString(window.model().folderCaption(1));
    // The first paste into other keeps the name beta; the second finds beta taken and becomes
    // Kopie 1 von beta.
    for (const char* expected : {"beta", "Kopie 1 von beta"}) {
        window.tree()->setCurrentItem(findItem(window, other));
        ASSERT_TRUE(window.command(CommandId::PasteJob));
        EXPECT_TRUE(
            std::filesystem::exists(folder.path() / "other" / (std::string(expected) + ".atp")))
            << expected;
    }
    // The pasted file's Name attribute now reads beta, the label the tree showed, not the old name
    // stored inside the file.
    TASKPOOL pasted(standardKinds());
    ASSERT_TRUE(loadJobFile(pasted, folder.path() / "other" / "beta.atp").ok());
    EXPECT_EQ(pasted.name(), "beta");
}

} // namespace
} // namespace ravelin::testing
