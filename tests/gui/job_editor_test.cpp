/*
 * Drives the job editor the way a user would, through commands, mouse drags and clicks on its
 * viewport, keys, context menus and the wheel. It then checks the TASKPOOL being edited, the
 * message boxes recorded by RecordingUserInterface and the editor's undo history. The fixture
 * holds the job and the recorder for the whole test but creates the editor only in open(), so any
 * settings a test changes are written before open() is called. Sheet points are turned into
 * viewport points through the editor, so positions follow the current scroll and zoom. The last
 * test runs the same editor inside the main window and the administration window, then saves to
 * disk.
 */
#include "admin/admin_window.h"
#include "core/taskpool.h"
#include "dialogs/gui_kinds.h"
#include "editor/job_editor.h"
#include "editor/plug_geometry.h"
#include "gui/gui_fixture.h"
#include "gui/modal_answer.h"
#include "objects/kind_registry.h"
#include "shell/main_window.h"
#include "support/recording_user_interface.h"
#include "uibars/status_fields.h"

#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <fstream>
#include <iterator>

namespace ravelin::testing {
namespace {

class JobEditorTest : public GuiTest {
protected:
    // The job is built on the standard kind table, the same table the tests consult to learn which
    // kinds exist.
    JobEditorTest() : job(standardKinds()) {}

    void open() {
        // Message boxes go to the recorder ui and are read back through boxKeys() and ui.boxes.
        const DialogContext context{env->catalogue(), ui, env->settings(), env->globals()};
        editor = std::make_unique<JobEditor>(job, context);
        // A fixed 96 dots per inch makes the sheet-to-pixel conversion the same on every screen.
        editor->setDotsPerInch(96, 96);
        editor->resize(900, 600);
        editor->show();
    }
    // Adds an object with its top-left corner at a sheet point.
    OBJECT& add(KindCode kind, SheetPoint at) {
        // The sheet point is converted to a viewport point first, because addObjectAt takes a
        // viewport position.
        OBJECT* object = editor->addObjectAt(kind, editor->viewportPoint(at));
        EXPECT_NE(object, nullptr);
        return *object;
    }
    QWidget* view() const { return editor->viewport(); }
    QPoint centre(const SheetRect& r) const {
        return editor->viewportPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    QPoint centre(const OBJECT& object) const { return centre(object.rect()); }
    // A plug's centre is the centre of its square at the default link-box size, the place a user
    // would grab.
    QPoint centre(const PLUG& plug) const { return centre(plugSquare(plug, kDefaultLinkBoxSize)); }
    static PLUG& input(const OBJECT& object) { return *object.firstPlugOfType(PlugType::Input); }
    static PLUG& output(const OBJECT& object) { return *object.firstPlugOfType(PlugType::Output); }

    // Press, a move halfway, a move to the end, then release: the editor sees motion between the
    // press and the release, as in a real drag.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(view(), Qt::LeftButton, modifiers, from);
        QTest::mouseMove(view(), (from + to) / 2);
        QTest::mouseMove(view(), to);
        QTest::mouseRelease(view(), Qt::LeftButton, modifiers, to);
    }
    void key(int keyCode, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(editor.get(), static_cast<Qt::Key>(keyCode), modifiers);
    }
    std::vector<std::string> boxKeys() const { return ui.boxKeys(); }
    // Runs the first enabled entry of a context menu whose text is text.
    static bool trigger(QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions()) {
            if (action->text() == text && action->isEnabled()) {
                action->trigger();
                return true;
            }
        }
        return false;
    }

    RecordingUserInterface ui;
    TASKPOOL job;
    std::unique_ptr<JobEditor> editor;
};

TEST_F(JobEditorTest, AddCommandsPlaceNewObjectsBesideTheSelectedOneAndLinkThem) {
    open();
    ASSERT_TRUE(editor->command(CommandId::AddImmediate));
    ASSERT_TRUE(editor->command(CommandId::AddWait));
    ASSERT_EQ(job.objectCount(), 2u);
    const OBJECT& start = *job.objects()[0];
    const OBJECT& wait = *job.objects()[1];
    // AddWait places the new object 400 sheet units to the right of the selected one, on the same
    // top edge, and links the two.
    EXPECT_EQ(wait.rect().left - start.rect().left, 400);
    EXPECT_EQ(wait.rect().top, start.rect().top);
    ASSERT_EQ(job.links().size(), 1u);
    EXPECT_EQ(&job.links()[0]->toObject(), &wait);
    EXPECT_EQ(job.currentObject(), &wait);
    // A kind this program cannot create yet is no command of the editor.
    for (const GuiKindInfo& later : standardGuiKinds()) {
        // Kinds that the GUI table knows but the kind table lacks must neither run nor show as
        // enabled.
        if (standardKinds().findByKind(later.kind) == nullptr) {
            EXPECT_FALSE(editor->command(later.addCommand));
            EXPECT_FALSE(editor->commandEnabled(later.addCommand));
        }
    }
}

TEST_F(JobEditorTest, DraggingFromAnOutputToAnInputPlugLinksAndRefusesADuplicate) {
    // With automatic linking off, the only links are those made by the drags below.
    env->settings().writeLong("Settings", "AutoLink", 0);
    open();
    OBJECT& a = add(KindCode::Immediate, {1000, 1000});
    OBJECT& b = add(KindCode::Wait, {2000, 1000});
    ASSERT_TRUE(job.links().empty());

    drag(centre(output(a)), centre(b)); // dropped on the object, not on a plug: nothing
    EXPECT_TRUE(job.links().empty());
    drag(centre(output(a)), centre(input(b)));
    ASSERT_EQ(job.links().size(), 1u);
    EXPECT_EQ(&job.links()[0]->from(), &output(a));
    drag(centre(output(a)), centre(input(b)));
    EXPECT_EQ(job.links().size(), 1u);
    // The second identical drag is refused with exactly one DoubleLink box, and the drag state
    // returns to idle.
    EXPECT_EQ(boxKeys(), std::vector<std::string>{"DoubleLink"});
    EXPECT_EQ(editor->dragMode(), JobEditor::DragMode::Idle);
}

TEST_F(JobEditorTest, MovingSnapsToTheRasterAndKeepsTheSelectionOnTheSheet) {
    open();
    OBJECT& object = add(KindCode::Wait, {1000, 1000});
    const SheetRect before = object.rect();
    // The object is moved by 95 by 41 pixels; the assertions only require its centre to land on a
    // 100-unit raster line in both directions.
    drag(centre(object), centre(object) + QPoint(95, 41));
    const SheetRect after = object.rect();
    EXPECT_GT(after.left, before.left);
    EXPECT_EQ((after.left + after.width() / 2) % 100, 0);
    EXPECT_EQ((after.top + after.height() / 2) % 100, 0);

    editor->horizontalScrollBar()->setValue(0);
    editor->verticalScrollBar()->setValue(0);
    // With the view at the sheet's corner, a drag 2000 pixels up and to the left stops at the
    // sheet edge, so left and top end between 0 and 99.
    drag(centre(object), centre(object) - QPoint(2000, 2000));
    EXPECT_GE(object.rect().left, 0);
    EXPECT_GE(object.rect().top, 0);
    EXPECT_LT(object.rect().left, 100);
    // Two drags of the same selection undo as one step (undo replaces the objects).
    editor->command(CommandId::Undo);
    EXPECT_EQ(job.objects()[0]->rect(), before) << "the moves merged into one record";
}

TEST_F(JobEditorTest, RubberBandSelectsEnclosedObjectsAndTheLinksBetweenThem) {
    open();
    // AddImmediate and then AddWait make two linked objects; the third object is added far away
    // from them.
    ASSERT_TRUE(editor->command(CommandId::AddImmediate));
    ASSERT_TRUE(editor->command(CommandId::AddWait));
    add(KindCode::Wait, {4000, 3000}); // outside the band
    // Back to the sheet's corner, so that the band is drawn inside the window.
    editor->horizontalScrollBar()->setValue(0);
    editor->verticalScrollBar()->setValue(0);
    const SheetRect first = job.objects()[0]->rect();
    const SheetRect second = job.objects()[1]->rect();
    // The band reaches 60 units past both objects on every side, so it encloses them and their
    // link but not the object at 4000, 3000.
    drag(editor->viewportPoint({first.left - 60, first.top - 60}),
         editor->viewportPoint({second.right + 60, second.bottom + 60}));
    EXPECT_EQ(job.selectedObjectCount(), 2u);
    EXPECT_EQ(job.selectedLinkCount(), 1u);
    // A click on the sheet clears everything.
    QTest::mouseClick(view(), Qt::LeftButton, {}, editor->viewportPoint({9000, 8000}));
    EXPECT_EQ(job.selectedObjectCount(), 0u);
    EXPECT_EQ(job.selectedLinkCount(), 0u);

    // A band drawn past the window's right edge brings the sheet beyond it into view.
    const int left = editor->horizontalScrollBar()->value();
    // Releasing 40 pixels past the right edge makes the editor scroll to the right.
    drag(QPoint(20, 20), QPoint(view()->width() + 40, 20));
    EXPECT_GT(editor->horizontalScrollBar()->value(), left);
}

TEST_F(JobEditorTest, MovingALinkEndRefusesADuplicateAndKeepsTheOldLink) {
    env->settings().writeLong("Settings", "AutoLink", 0);
    env->settings().writeLong("Settings", "AutoPlugAdjust", 0);
    open();
    OBJECT& a = add(KindCode::Immediate, {1000, 1000});
    OBJECT& b = add(KindCode::Wait, {2000, 600});
    OBJECT& c = add(KindCode::Wait, {2000, 1400});
    OBJECT& d = add(KindCode::Wait, {2000, 2200});
    drag(centre(output(a)), centre(input(b)));
    drag(centre(output(a)), centre(input(c)));
    ASSERT_EQ(job.links().size(), 2u);

    // Moving the input end of the a-to-b link onto c's input would duplicate the a-to-c link, so
    // it is refused; moved onto d it is allowed, and the link becomes a-to-d.
    drag(centre(input(b)), centre(input(c)));
    EXPECT_EQ(boxKeys(), std::vector<std::string>{"DoubleLink"});
    EXPECT_NE(job.findLink(output(a), input(b)), nullptr) << "the old link stays";
    EXPECT_EQ(job.links().size(), 2u);

    drag(centre(input(b)), centre(input(d)));
    EXPECT_EQ(job.findLink(output(a), input(b)), nullptr);
    EXPECT_NE(job.findLink(output(a), input(d)), nullptr);
    EXPECT_EQ(job.links().size(), 2u);
}

TEST_F(JobEditorTest, CopyOncePasteThreeTimesStepsDiagonally) {
    open();
    OBJECT& original = add(KindCode::Wait, {1000, 1000});
    const SheetRect at = original.rect();
    // The copy goes to the system clipboard in the editor's own format, and also as text that
    // holds TASKPOOL markup.
    key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(kJobClipboardFormat)));
    EXPECT_TRUE(data->text().contains(QStringLiteral("TASKPOOL")));
    for (int i = 0; i < 3; ++i) {
        key(Qt::Key_V, Qt::ControlModifier);
    }
    ASSERT_EQ(job.objectCount(), 4u);
    for (int i = 1; i <= 3; ++i) {
        const SheetRect copy = job.objects()[static_cast<std::size_t>(i)]->rect();
        // Each paste of the same clipboard lands 100 units further right and down than the last,
        // so the copies sit at +100, +200 and +300.
        EXPECT_EQ(copy.left - at.left, 100 * i);
        EXPECT_EQ(copy.top - at.top, 100 * i);
    }
}

TEST_F(JobEditorTest, UndoAndRedoReachBackOnlyAsFarAsTheLevelLimit) {
    env->settings().writeLong("Settings", "MaxUndoLevel", 3);
    open();
    QSignalSpy state(editor.get(), &JobEditor::stateChanged);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(editor->command(CommandId::AddWait));
    }
    EXPECT_EQ(editor->undoName(), QStringLiteral("AddObject")); // the catalogue has no texts here
    EXPECT_TRUE(editor->redoName().isEmpty());
    // Four Undo commands are sent, one more than the limit of three kept records.
    for (int i = 0; i < 4; ++i) {
        editor->command(CommandId::Undo);
    }
    EXPECT_EQ(job.objectCount(), 1u) << "the oldest addition is beyond the limit";
    EXPECT_FALSE(editor->commandEnabled(CommandId::Undo));
    for (int i = 0; i < 3; ++i) {
        editor->command(CommandId::Redo);
    }
    EXPECT_EQ(job.objectCount(), 4u);
    // Redo brings back the three additions with their links: four objects joined by three links.
    EXPECT_EQ(job.links().size(), 3u);
    EXPECT_FALSE(state.isEmpty());
}

TEST_F(JobEditorTest, PlugMenuAndAutomaticAdjustmentPreferTheFirstFreeSideOnATie) {
    env->settings().writeLong("Settings", "AutoLink", 0);
    open();
    OBJECT& a = add(KindCode::Wait, {1000, 1000});
    OBJECT& b = add(KindCode::Wait, {2000, 1000});
    // Free side 0 for the input plug: the output goes down first, then the input takes 0.
    std::unique_ptr<QMenu> menu = editor->contextMenuAt(centre(output(a)));
    // Menu texts are matched in German, the language that gui_main.cpp sets through LC_MESSAGES.
    ASSERT_TRUE(trigger(*menu, QStringLiteral("Unten")));
    menu = editor->contextMenuAt(centre(input(a)));
    ASSERT_TRUE(trigger(*menu, QStringLiteral("Rechts")));
    ASSERT_EQ(input(a).dir(), kSideEast);
    ASSERT_EQ(output(a).dir(), kSideSouth);

    // AutoPlugAdjust keeps its setting in this test, so making the link also turns a's output plug
    // and b's input plug.
    drag(centre(output(a)), centre(input(b)));
    ASSERT_EQ(job.links().size(), 1u);
    EXPECT_EQ(output(a).dir(), kSideNorth) << "0 is taken; 90 and 270 tie, 90 comes first";
    EXPECT_EQ(input(b).dir(), kSideWest);
}

TEST_F(JobEditorTest, ReadOnlyJobRefusesEveryChange) {
    open();
    OBJECT& object = add(KindCode::Wait, {1000, 1000});
    key(Qt::Key_C, Qt::ControlModifier);
    // The copy is taken before the job turns read-only, so the paste below has something to
    // refuse.
    ASSERT_TRUE(editor->command(CommandId::ReadOnly));
    ASSERT_TRUE(job.readOnly());
    const SheetRect at = object.rect();

    editor->command(CommandId::AddWait);
    drag(centre(object), centre(object) + QPoint(100, 100));
    key(Qt::Key_Right);
    key(Qt::Key_V, Qt::ControlModifier);
    key(Qt::Key_Delete);
    EXPECT_EQ(job.objectCount(), 1u);
    EXPECT_EQ(object.rect(), at);
    // Each refused change (command, drag, arrow key, paste or Delete) must give the same
    // TaskPoolIsReadOnly warning.
    ASSERT_FALSE(ui.boxes.empty());
    for (const auto& box : ui.boxes) {
        EXPECT_EQ(box.key, "TaskPoolIsReadOnly");
        EXPECT_EQ(box.kind, BoxKind::Warning);
    }
    editor->command(CommandId::ReadOnly);
    // Once ReadOnly is toggled off again, Delete removes the object.
    key(Qt::Key_Delete);
    EXPECT_EQ(job.objectCount(), 0u);
}

TEST_F(JobEditorTest, KeyboardWalksMovesAndLeavesTheSheet) {
    open();
    OBJECT& first = add(KindCode::Wait, {1000, 1000});
    OBJECT& second = add(KindCode::Wait, {3000, 1000});
    editor->edits().clearSelection();
    // With nothing selected, Tab starts at the first object in the job's order.
    key(Qt::Key_Tab);
    EXPECT_EQ(job.currentObject(), &first);
    key(Qt::Key_Tab);
    EXPECT_EQ(job.currentObject(), &second);
    const int left = second.rect().left;
    key(Qt::Key_Left);
    key(Qt::Key_Left, Qt::ControlModifier);
    // One plain arrow step and one Ctrl arrow step together move the object 700 units to the left.
    EXPECT_EQ(second.rect().left, left - 700);

    QSignalSpy backward(editor.get(), &JobEditor::focusBackward);
    editor->edits().clearSelection();
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(job.currentObject(), &second) << "from no current object Shift+Tab takes the last";
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    // Shift+Tab steps to second, then to first, then off the sheet, and leaving the first object
    // emits focusBackward exactly once.
    EXPECT_EQ(backward.count(), 1);
    // Enter opens the current object's dialog; cancelling it leaves no undo step.
    const std::size_t undo = editor->edits().history().undoCount();
    // The answer is installed only when Wait has a property dialog; without one, Return opens
    // nothing to cancel.
    if (hasPropertyDialog(KindCode::Wait)) {
        answerModals({[](QWidget* modal) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
        }});
    }
    key(Qt::Key_Return);
    EXPECT_EQ(editor->edits().history().undoCount(), undo);
}

TEST_F(JobEditorTest, HitTestFindsPlugsBeforeObjectsAndLinksOnlyOnTheirLine) {
    env->settings().writeLong("Settings", "AutoLink", 0);
    env->settings().writeLong("Settings", "AutoPlugAdjust", 0);
    open();
    OBJECT& a = add(KindCode::Immediate, {1000, 1000});
    OBJECT& b = add(KindCode::Wait, {3000, 2000});
    OBJECT& between =
        add(KindCode::Wait, {2000, 1300}); // inside the link's bounding box, off its line
    drag(centre(output(a)), centre(input(b)));
    ASSERT_EQ(job.links().size(), 1u);
    // Plugs win over the objects they sit on; the object between a and b is still hit as an object
    // even though it lies inside the link's bounds.
    EXPECT_EQ(editor->hitAt(centre(between)).kind, HitKind::Object);
    EXPECT_EQ(editor->hitAt(centre(output(a))).kind, HitKind::OutputPlug);
    EXPECT_EQ(editor->hitAt(centre(input(b))).kind, HitKind::InputPlug);
    // The midpoint of the line between the two attach points, each taken at 20, a spot that only
    // the link covers.
    const QPoint middle = (editor->viewportPoint(plugAttachPoint(output(a), 20)) +
                           editor->viewportPoint(plugAttachPoint(input(b), 20))) /
                          2;
    EXPECT_EQ(editor->hitAt(middle).kind, HitKind::Link);
    EXPECT_EQ(editor->hitAt(editor->viewportPoint({9000, 9000})).kind, HitKind::Sheet);

    std::unique_ptr<QMenu> menu = editor->contextMenuAt(middle);
    // The Aktiv entry toggles the active flag of whatever lies under the point: first the link,
    // then the object.
    ASSERT_TRUE(trigger(*menu, QStringLiteral("Aktiv")));
    EXPECT_FALSE(job.links()[0]->active());
    menu = editor->contextMenuAt(centre(between));
    ASSERT_TRUE(trigger(*menu, QStringLiteral("Aktiv")));
    EXPECT_FALSE(between.active());
    menu = editor->contextMenuAt(editor->viewportPoint({5000, 3000}));
    // On empty sheet the menu offers to add objects, and choosing Warten adds a fourth one.
    ASSERT_TRUE(trigger(*menu, QStringLiteral("Warten")));
    EXPECT_EQ(job.objectCount(), 4u);
}

TEST_F(JobEditorTest, ZoomStepsAreStoredAndBounded) {
    open();
    editor->command(CommandId::ZoomIn);
    // One zoom step from the starting zoom lands on 96, and the new zoom is saved under LastUsed,
    // Zoom.
    EXPECT_EQ(editor->zoom(), 96);
    EXPECT_EQ(env->settings().readLong("LastUsed", "Zoom", 0), 96);
    // 10 is the lower bound and 1000 the upper; a step past either leaves the zoom unchanged, and
    // ZoomIn is disabled at the top.
    editor->setZoom(10);
    editor->command(CommandId::ZoomOut);
    EXPECT_EQ(editor->zoom(), 10);
    editor->setZoom(1000);
    editor->command(CommandId::ZoomIn);
    EXPECT_EQ(editor->zoom(), 1000);
    EXPECT_FALSE(editor->commandEnabled(CommandId::ZoomIn));

    // Ctrl and the wheel zoom; the wheel alone scrolls.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        // A delta of -120 is one wheel notch toward the user, sent straight to the viewport.
        QWheelEvent event(QPointF(50, 50), editor->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor->viewport(), &event);
    };
    wheel(-120, Qt::ControlModifier);
    // One notch down with Ctrl zooms out one step, from 1000 to 833; without Ctrl the same notch
    // scrolls down instead.
    EXPECT_EQ(editor->zoom(), 833);
    const int top = editor->verticalScrollBar()->value();
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(editor->zoom(), 833);
    EXPECT_GT(editor->verticalScrollBar()->value(), top);
}

TEST_F(JobEditorTest, FrameCommandsReachTheOpenJobWhoseWorkIsCopiedAndSaved) {
    // Rewrites strings-049.txt with the status and undo texts this test reads, and loads language
    // 49 so that they take effect.
    folder.write("program/strings-049.txt",
                 "[QUILLON]\n3454=Objekte %d\n3455=Selektiert %d\n14230=&R\xFC"
                 "ckg\xE4ngig:\n");
    env->loadLanguage(49);
    folder.write("jobs/alpha.atp", "<?xml version=\"1.0\"?>\n<TASKPOOL Name=\"alpha\"/>\n");
    folder.write("jobs/beta.atp", "<?xml version=\"1.0\"?>\n<TASKPOOL Name=\"beta\"/>\n");
    // The administration lists only the jobs folder, so alpha and beta both appear in its tree.
    const auto admin = folder.write("admin.eax", "<?xml version=\"1.0\"?><AUTOMATION><FILEFARM>"
                                                 "<FOLDER Path=\"jobs\"/></FILEFARM></AUTOMATION>");
    MainWindow frame(*env);
    frame.show();
    AdminWindow* window = frame.openAdministration(admin);
    ASSERT_NE(window, nullptr);
    const auto found = window->tree()->findItems("alpha", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    window->tree()->setCurrentItem(found.front());
    // Selecting a job in the tree gives the administration window an editor for that job.
    ASSERT_NE(window->editor(), nullptr);

    // Commands sent to the frame reach the editor of the job selected in the administration
    // window.
    EXPECT_TRUE(frame.command(CommandId::AddImmediate));
    EXPECT_TRUE(frame.command(CommandId::AddWait));
    EXPECT_EQ(window->editor()->job().objectCount(), 2u);
    // Status fields 500 and 501 show the object count and the selection count through the %d texts
    // written above.
    EXPECT_EQ(frame.statusFields()->fieldText(500), QStringLiteral("Objekte 2"));
    EXPECT_EQ(frame.statusFields()->fieldText(501), QStringLiteral("Selektiert 1"));
    EXPECT_GT(window->details()->topLevelItemCount(), 0) << "the current object's rows";

    QAction* undo = nullptr;
    for (QAction* menu : frame.menuBar()->actions()) {
        for (QAction* entry : menu->menu()->actions()) {
            // The undo entry is found by its text prefix; emitting aboutToShow lets its menu
            // refresh the entry with the name of the step to undo.
            if (entry->text().startsWith(QStringLiteral("&R\u00FCckg\u00E4ngig:"))) {
                undo = entry;
                emit menu->menu()->aboutToShow();
            }
        }
    }
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text(), QStringLiteral("&R\u00FCckg\u00E4ngig: AddObject"));
    frame.command(CommandId::Undo);
    EXPECT_EQ(window->editor()->job().objectCount(), 1u);
    EXPECT_EQ(frame.statusFields()->fieldText(500), QStringLiteral("Objekte 1"));
    frame.command(CommandId::Redo);

    // Copied into another job, saved with the administration, and both jobs are on disk.
    window->editor()->command(CommandId::SelectAll);
    // Both of alpha's objects and their link are copied, then pasted into beta.
    window->editor()->command(CommandId::Copy);
    const auto beta = window->tree()->findItems("beta", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(beta.size(), 1);
    window->tree()->setCurrentItem(beta.front());
    ASSERT_NE(window->editor(), nullptr);
    window->editor()->command(CommandId::Paste);
    EXPECT_EQ(window->editor()->job().objectCount(), 2u);
    EXPECT_EQ(window->editor()->job().links().size(), 1u);
    EXPECT_TRUE(frame.command(CommandId::Save));
    // Save writes both jobs: alpha holds the added WAIT, and beta holds the pasted one.
    for (const char* path : {"jobs/alpha.atp", "jobs/beta.atp"}) {
        std::ifstream file(folder.path() / path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        EXPECT_NE(text.find("<WAIT"), std::string::npos) << path;
    }
    frame.close();
}

} // namespace
} // namespace ravelin::testing
