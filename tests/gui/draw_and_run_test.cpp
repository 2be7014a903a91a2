// What the desktop program promises a new user: a backup job drawn from nothing with mouse and
// keyboard, set up through its property dialogs, undone and redone step by step, copied into
// another job, saved, and run from the administration window, copying what it was told to.

#include "admin/admin_window.h"
#include "admin/model/admin_tree.h"
#include "core/job_file.h"
#include "core/taskpool.h"
#include "dialogs/condition_dialog.h"
#include "dialogs/copy_files_dialog.h"
#include "dialogs/name_list_editor.h"
#include "dialogs/pair_list_editor.h"
#include "dialogs/write_log_dialog.h"
#include "editor/job_editor.h"
#include "editor/plug_geometry.h"
#include "gui/gui_fixture.h"
#include "gui/modal_answer.h"
#include "objects/kind_registry.h"
#include "shell/execute_window.h"
#include "shell/main_window.h"
#include "widgets/qt_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <iterator>
#include <regex>

namespace ravelin::testing {
namespace {

// A job file with no objects and no links, only the TASKPOOL element carrying the given name.
std::string emptyJob(std::string_view name) {
    return "<?xml version=\"1.0\"?>\n<TASKPOOL Name=\"" + std::string(name) + "\"/>\n";
}

// Reads the file as raw bytes. A file that does not exist yet gives an empty string, so the waits
// below can poll a log before the run writes it.
std::string readText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The job's file form without what differs between two drawings of the same job: its name,
// where its objects stand and what is selected.
std::string drawingText(const std::string& text) {
    // Drops each Outline and Select attribute with its leading space, so for example `<A Name="x"
    // Select="1">` becomes `<A Name="x">`.
    static const std::regex placing(R"( (Outline|Select)="[^"]*")");
    // Keeps the attributes that stand before Name in the TASKPOOL tag as group 1 and drops only
    // the name, so the jobs alpha and beta can compare equal.
    static const std::regex jobName(R"(<TASKPOOL([^>]*) Name="[^"]*")");
    // The placing pattern runs first, and the name pattern then runs on the shortened text.
    return std::regex_replace(std::regex_replace(text, placing, ""), jobName, "<TASKPOOL$1");
}

class DrawAndRunTest : public GuiTest {
protected:
    DrawAndRunTest() {
        // Two empty jobs in the folder that the administration file lists: alpha is drawn, and
        // beta later receives the pasted copy.
        folder.write("jobs/alpha.atp", emptyJob("alpha"));
        folder.write("jobs/beta.atp", emptyJob("beta"));
        base = folder.path() / "daten";
        // The Base parameter points at the daten folder, so the {Par.Base} paths typed into the
        // dialogs resolve under the temporary folder.
        folder.write("jobs/parameters.xml", "<?xml version=\"1.0\"?><PARAMETERS>"
                                            "<PARAMETER name=\"Base\">" +
                                                base.string() + "</PARAMETER></PARAMETERS>");
        // Both txt files, one of them in a subfolder, match the include pattern set in
        // configureCopy; c.log does not, and the run must leave it behind.
        folder.write("daten/quelle/a.txt", "a");
        folder.write("daten/quelle/berichte/b.txt", "b");
        folder.write("daten/quelle/c.log", "c");
        // An administration file whose file farm lists the jobs folder by a relative path; openJob
        // finds the two jobs in its tree.
        adminFile = folder.write("admin.eax", "<?xml version=\"1.0\"?><AUTOMATION><FILEFARM>"
                                              "<FOLDER Path=\"jobs\" FolderType=\"explicit\"/>"
                                              "</FILEFARM></AUTOMATION>");
        env->settings().writeLong("LastUsed", "ExecuteInfoLevel", 4);
    }

    // Searches the whole tree for an exact name. Unless exactly one item matches, it records a
    // failure and returns null; otherwise selecting the item makes the window's editor show that
    // job.
    JobEditor* openJob(AdminWindow& window, const QString& name) {
        const auto found = window.tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1);
        if (found.size() != 1) {
            return nullptr;
        }
        window.tree()->setCurrentItem(found.front());
        return window.editor();
    }

    // Opens the current object's dialog with Enter, lets fill set it up and presses OK.
    template <typename Dialog>
    static void configure(JobEditor& editor, std::function<void(Dialog&)> fill) {
        bool answered = false;
        // The answer is queued before Enter because the dialog runs modally inside keyClick, and
        // only this handler can close it.
        answerModals({[&answered, fill](QWidget* modal) {
            auto* dialog = qobject_cast<Dialog*>(modal);
            // An ASSERT inside the lambda returns only from the lambda, so answered stays false
            // and the check after the key press reports the failure as well.
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            fill(*dialog);
            answered = true;
            dialog->buttons()->button(QDialogButtonBox::Ok)->click();
        }});
        // Comparing the undo counts proves that one OK on a property dialog records exactly one
        // undo step, however many fields fill changed.
        const std::size_t steps = editor.edits().history().undoCount();
        QTest::keyClick(&editor, Qt::Key_Return);
        EXPECT_TRUE(answered);
        EXPECT_EQ(editor.edits().history().undoCount(), steps + 1);
    }

    static void configureName(JobEditor& editor, const QString& name) {
        configure<ObjectDialog>(
            editor, [name](ObjectDialog& dialog) { dialog.nameField()->setText(name); });
    }

    static void configureCopy(JobEditor& editor) {
        const QString source = QStringLiteral("{Par.Base}/quelle");
        configure<CopyFilesDialog>(editor, [source](CopyFilesDialog& dialog) {
            dialog.nameField()->setText(QStringLiteral("Sichern"));
            dialog.qualifierField()->setText(QStringLiteral("Sicherung"));
            // The Add button opens a second modal, the folder pair dialog, so its answer is queued
            // before the click.
            answerModals({[source](QWidget* modal) { // the folder pair's own dialog
                auto* pair = qobject_cast<FolderPairDialog*>(modal);
                ASSERT_NE(pair, nullptr);
                pair->sourceField()->setText(source);
                pair->destinationField()->setText(QStringLiteral("{Par.Base}/sicherung"));
                pair->accept();
            }});
            dialog.pairList()->button(ListButton::Add)->click();
            ASSERT_EQ(dialog.pairList()->rowCount(), 1);
            dialog.includeList()->addRow();
            // Row 0 committed as *.txt is why the run copies only a.txt and berichte/b.txt;
            // commitEdit returns whether the row took the text.
            ASSERT_TRUE(dialog.includeList()->commitEdit(0, QStringLiteral("*.txt")));
            dialog.destExistsNotBox()->setChecked(true);
        });
    }

    static void configureCondition(JobEditor& editor) {
        configure<ConditionDialog>(editor, [](ConditionDialog& dialog) {
            dialog.nameField()->setText(QStringLiteral("Erfolgreich?"));
            // The success mode is chosen by its item data rather than by index, so the order of
            // entries in the box does not matter.
            dialog.modeBox()->setCurrentIndex(dialog.modeBox()->findData(condition_mode::kSuccess));
        });
    }

    static void configureLog(JobEditor& editor, const QString& name, const QString& file,
                             const QString& text) {
        configure<WriteLogDialog>(editor, [=](WriteLogDialog& dialog) {
            dialog.nameField()->setText(name);
            dialog.destinations()->button(log_dest::kFile)->click();
            dialog.classes()->button(log_class::kInfo)->click();
            dialog.fileField()->setText(file);
            dialog.textField()->setPlainText(text);
        });
    }

    // Integer midpoint of a sheet rectangle mapped to viewport pixels; for example left 100 and
    // right 141 give 120.
    static QPoint centre(const JobEditor& editor, const SheetRect& r) {
        return editor.viewportPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }

    // The mouse draws a link from an output plug to an input plug.
    static void drawLink(JobEditor& editor, const PLUG& from, const PLUG& to) {
        // plugSquare gives the plug's box in sheet coordinates, sized by the editor's link box
        // size; the press and release must land at its centre.
        const QPoint start = centre(editor, plugSquare(from, editor.look().linkBoxSize));
        const QPoint end = centre(editor, plugSquare(to, editor.look().linkBoxSize));
        // Both ends must lie inside the viewport, or the mouse events would miss the plugs. The
        // frame is made 1600 x 1000 for this.
        ASSERT_TRUE(editor.viewport()->rect().contains(start));
        ASSERT_TRUE(editor.viewport()->rect().contains(end));
        QTest::mousePress(editor.viewport(), Qt::LeftButton, {}, start);
        // The move through the midpoint comes before the move to the end, so the editor sees the
        // pointer travel between press and release.
        QTest::mouseMove(editor.viewport(), (start + end) / 2);
        QTest::mouseMove(editor.viewport(), end);
        QTest::mouseRelease(editor.viewport(), Qt::LeftButton, {}, end);
    }

    // Draws the backup flow; returns the number of steps it took.
    int drawBackupJob(JobEditor& editor) {
        const QString log = QStringLiteral("{Par.Base}/sicherung.log");
        // Each added object is placed beside the one before and linked from it.
        editor.command(CommandId::AddImmediate);
        configureName(editor, QStringLiteral("Start"));
        editor.command(CommandId::AddCopyFiles);
        configureCopy(editor);
        editor.command(CommandId::AddCondition);
        configureCondition(editor);
        editor.command(CommandId::AddWriteLog);
        configureLog(editor, QStringLiteral("Erfolg protokollieren"), log,
                     QStringLiteral("Sicherung erfolgreich: {Sicherung.TotalFilesCopied} "
                                    "Dateien kopiert"));
        // Each of the four objects added by command is linked from the one before: Start to copy,
        // copy to condition, and condition to the success log, which makes three links.
        EXPECT_EQ(editor.job().links().size(), 3u);

        // The false branch: an object put down below the condition through the sheet's menu,
        // linked by hand from the condition's false plug.
        const OBJECT* condition = editor.job().findObject("Erfolgreich?");
        EXPECT_NE(condition, nullptr);
        if (condition == nullptr) {
            return 0;
        }
        // A point 500 sheet units below the condition's top, where the menu puts the new object.
        const QPoint below =
            editor.viewportPoint({condition->rect().left, condition->rect().top + 500});
        std::unique_ptr<QMenu> menu = editor.contextMenuAt(below);
        const QString writeLogEntry =
            toQString(editor.job().kinds().findByKind(KindCode::WriteLog)->defaultName);
        bool added = false;
        for (QAction* action : menu->actions()) {
            // added makes sure that only the first matching entry is triggered, even if two
            // entries carry the same text.
            if (action->text() == writeLogEntry && !added) {
                action->trigger();
                added = true;
            }
        }
        EXPECT_TRUE(added);
        EXPECT_EQ(editor.job().links().size(), 3u) << "an object put down by menu is not linked";
        configureLog(editor, QStringLiteral("Fehler protokollieren"),
                     QStringLiteral("{Par.Base}/fehler.log"),
                     QStringLiteral("Sicherung fehlgeschlagen"));
        const OBJECT* failure = editor.job().findObject("Fehler protokollieren");
        EXPECT_NE(failure, nullptr);
        if (failure != nullptr) {
            // Runs from the condition's first plug holding the false value to the failure log's
            // first input plug.
            drawLink(editor, *condition->firstPlugWithVal(kPlugFalse),
                     *failure->firstPlugOfType(PlugType::Input));
        }
        // Must equal the undo count that the test checks: five additions, five dialog OKs and one
        // drawn link.
        return 11; // five objects added, five dialogs, one link
    }

    std::filesystem::path base;
    std::filesystem::path adminFile;
};

TEST_F(DrawAndRunTest, ABackupJobDrawnByHandUndoesRedoesCopiesAndRuns) {
    // In the frame, which opens the run the administration asks for.
    MainWindow frame(*env);
    // The administration opens inside the frame, which is what later opens the run window that the
    // administration asks for.
    AdminWindow* window = frame.openAdministration(adminFile);
    ASSERT_NE(window, nullptr);
    // The size gives the editor enough room for every plug that drawLink uses to lie inside the
    // viewport.
    frame.resize(1600, 1000);
    frame.show();
    JobEditor* editor = openJob(*window, QStringLiteral("alpha"));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->job().objectCount(), 0u);

    const int steps = drawBackupJob(*editor);
    // Stops here if any expectation inside drawBackupJob failed, since every later step relies on
    // all five objects and their links.
    ASSERT_FALSE(HasFailure());
    TASKPOOL& job = editor->job();
    ASSERT_EQ(job.objectCount(), 5u);
    ASSERT_EQ(job.links().size(), 4u);
    const OBJECT* condition = job.findObject("Erfolgreich?");
    ASSERT_NE(condition, nullptr);
    const LINK* falseLink =
        job.findLink(*condition->firstPlugWithVal(kPlugFalse),
                     *job.findObject("Fehler protokollieren")->firstPlugOfType(PlugType::Input));
    EXPECT_NE(falseLink, nullptr);
    // The drawn job's text is the reference for the redo and for both saved files.
    const std::string drawn = jobText(job, false);

    // Every step undoes back to the empty job, and redoes to the same job.
    ASSERT_EQ(editor->edits().history().undoCount(), static_cast<std::size_t>(steps));
    // Undo must stay enabled for each of the steps and then turn off, which proves that no step
    // was lost or recorded twice.
    for (int i = 0; i < steps; ++i) {
        ASSERT_TRUE(editor->commandEnabled(CommandId::Undo)) << "step " << i;
        editor->command(CommandId::Undo);
    }
    EXPECT_FALSE(editor->commandEnabled(CommandId::Undo));
    EXPECT_EQ(job.objectCount(), 0u);
    EXPECT_TRUE(job.links().empty());
    for (int i = 0; i < steps; ++i) {
        ASSERT_TRUE(editor->commandEnabled(CommandId::Redo)) << "step " << i;
        editor->command(CommandId::Redo);
    }
    EXPECT_FALSE(editor->commandEnabled(CommandId::Redo));
    // Compared without drawingText, so redo must restore positions and selection as well.
    EXPECT_EQ(jobText(job, false), drawn);

    // Copied whole into the second job, which the administration then saves.
    editor->command(CommandId::SelectAll);
    editor->command(CommandId::Copy);
    // Switching to beta leaves alpha, which saves it, as the message on the comparison with alpha
    // states.
    JobEditor* second = openJob(*window, QStringLiteral("beta"));
    ASSERT_NE(second, nullptr);
    second->command(CommandId::Paste);
    EXPECT_EQ(second->job().objectCount(), 5u);
    ASSERT_TRUE(window->command(CommandId::Save));

    TASKPOOL saved(standardKinds());
    ASSERT_TRUE(loadJobFile(saved, folder.path() / "jobs" / "beta.atp").ok());
    TASKPOOL original(standardKinds());
    ASSERT_TRUE(loadJobFile(original, folder.path() / "jobs" / "alpha.atp").ok());
    // drawingText strips the job name, positions and selection, which may differ between the drawn
    // job and the pasted copy.
    EXPECT_EQ(drawingText(jobText(original, false)), drawingText(drawn))
        << "alpha was saved when it was left";
    EXPECT_EQ(drawingText(jobText(saved, false)), drawingText(drawn));

    // Run from the administration: the text files are backed up and the true branch logs it.
    window->command(CommandId::Run);
    // QPointer turns null when the closed window is deleted, which the final wait relies on.
    QPointer<ExecuteWindow> run = frame.findChild<ExecuteWindow*>();
    ASSERT_FALSE(run.isNull());
    const auto log = base / "sicherung.log";
    // The count of 2 files shows that only a.txt and berichte/b.txt were copied; c.log is excluded
    // by the *.txt pattern.
    EXPECT_TRUE(waitFor([&] {
        return readText(log).find("Sicherung erfolgreich: 2 Dateien kopiert") != std::string::npos;
    })) << readText(log);
    EXPECT_TRUE(std::filesystem::exists(base / "sicherung" / "a.txt"));
    EXPECT_TRUE(std::filesystem::exists(base / "sicherung" / "berichte" / "b.txt"));
    EXPECT_FALSE(std::filesystem::exists(base / "sicherung" / "c.log"));
    // No failure log means the false branch did not run.
    EXPECT_FALSE(std::filesystem::exists(base / "fehler.log"));
    EXPECT_FALSE(window->isEnabled()) << "the administration waits for the run";
    run->close();
    // Waits until the closed run window is deleted before checking that the administration is
    // enabled again.
    ASSERT_TRUE(waitFor([&] { return run.isNull(); }));
    EXPECT_TRUE(window->isEnabled());
}

} // namespace
} // namespace ravelin::testing
