/*
 * Runs small jobs, written as XML files, in an ExecuteWindow and checks what the window shows: its
 * run list, its progress view of workers, its level box, its pause button and its break-point
 * dialog. Worker threads call the window's RunUserInterface directly, and the window shows their
 * reports on the interface thread. Any box or dialog that a run raises is answered through
 * answerModals, whose handler must be in place before the window is shown. Closing the window ends
 * the run and releases a worker waiting on a box.
 */
#include "gui/gui_fixture.h"
#include "gui/modal_answer.h"
#include "shell/execute_window.h"
#include "shell/run_user_interface.h"
#include "support/recording_user_interface.h"
#include "widgets/break_point_dialog.h"
#include "widgets/work_progress_view.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <thread>

namespace ravelin::testing {
namespace {

// An immediate start linked to a stop object, which may carry a break point.
std::string stopJob(bool breakPoint) {
    // The stop object's BreakPoint attribute is 1 or 0 as asked, and one active link joins plug 1
    // of Start to plug 1 of Ende.
    return std::string("<?xml version=\"1.0\"?><TASKPOOL Name=\"tiny\"><OBJECTS>"
                       "<IMMEDIATE Name=\"Start\"><PLUGS><PLUG Id=\"1\" Type=\"out\"/></PLUGS>"
                       "</IMMEDIATE><STOP Name=\"Ende\" BreakPoint=\"") +
           (breakPoint ? "1" : "0") +
           "\"><PLUGS><PLUG Id=\"1\" Type=\"in\"/></PLUGS></STOP></OBJECTS><LINKS>"
           "<LINK FromObject=\"Start\" FromPlug=\"1\" ToObject=\"Ende\" ToPlug=\"1\" "
           "Active=\"1\"/></LINKS></TASKPOOL>";
}

// Column 2 of each top-level row in the run list, which holds texts such as ImmediateFired and
// Stop.
QStringList messages(const ExecuteWindow& window) {
    QStringList texts;
    for (int i = 0; i < window.runList()->topLevelItemCount(); ++i) {
        texts << window.runList()->topLevelItem(i)->text(2);
    }
    return texts;
}

using ExecuteWindowTest = GuiTest;

// One text per worker row: every label named progressText, in the order findChildren returns them.
QStringList progressTexts(const WorkProgressView& view) {
    QStringList texts;
    for (const QLabel* label : view.findChildren<QLabel*>(QStringLiteral("progressText"))) {
        texts << label->text();
    }
    return texts;
}

// Counts the calls queued to an object: one per report would flood the interface thread.
class QueuedCallCounter : public QObject {
public:
    int count = 0;
    // MetaCall is the event type that Qt posts for queued calls. Every event still goes on to the
    // base filter, which filters nothing.
    bool eventFilter(QObject* watched, QEvent* event) override {
        count += event->type() == QEvent::MetaCall ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

// Workers report from their own threads, as often as they like; the window shows the newest
// report of each running worker a few times a second and drops a worker's row when it ends.
TEST_F(ExecuteWindowTest, ShowsEachRunningWorkersProgressAndDropsItWhenItEnds) {
    // The message table is written before loadLanguage, so the progress texts come out in the
    // formats given here.
    folder.write("program/messages-044.txt", "[MESSAGES]\nProgressCollecting=%1 found\n"
                                             "ProgressFiles=%1 of %2\nProgressBytes=%1/%2 MB\n");
    env->loadLanguage(44);
    const auto job = folder.write("tiny.atp", stopJob(false));
    QPointer<ExecuteWindow> window = new ExecuteWindow(*env, job);
    window->show();
    const WorkProgressView& view = *window->progressView();
    EXPECT_FALSE(view.isVisible());
    QueuedCallCounter queued;
    window->installEventFilter(&queued);

    RunUserInterface& ui = window->runInterface();
    // The flag is atomic because the worker thread sets it while the test thread polls it.
    std::atomic<bool> sent = false;
    std::thread workers([&] {
        // For 600 ms worker 1 reports as fast as it can, with done counting up toward 1000000.
        // Only the newest of these reports should ever reach the view.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        for (std::uint64_t done = 0; std::chrono::steady_clock::now() < until; ++done) {
            ui.progress({1, "Kopie", {false, done, 1000000, 0, 0}, false});
        }
        // Final reports: worker 1 has 40 of 40, worker 2 is still collecting with 17 found, and
        // worker 3 is at 1 of 4 files. The shifts by 20 turn 512 and 2048 into byte counts.
        ui.progress({1, "Kopie", {false, 40, 40, 0, 0}, false});
        ui.progress({2, "Liste", {true, 0, 17, 0, 0}, false});
        ui.progress({3, "Gross", {false, 1, 4, 512 << 20, std::uint64_t{2048} << 20}, false});
        sent = true;
    });
    waitFor([&] { return sent.load(); });
    workers.join();
    ASSERT_TRUE(waitFor([&] { return view.rowCount() == 3; }));
    // At most 10 queued calls for the whole burst shows that reports are gathered rather than
    // queued one at a time.
    EXPECT_LE(queued.count, 10);
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(progressTexts(view),
              QStringList({"Kopie: 40 of 40", "Liste: 17 found", "Gross: 1 of 4, 512/2048 MB"}));
    const auto files = view.findChildren<QProgressBar*>(QStringLiteral("filesBar"));
    const auto bytes = view.findChildren<QProgressBar*>(QStringLiteral("bytesBar"));
    ASSERT_EQ(files.size(), 3);
    // Worker 1's bar is full, worker 2's maximum of 0 makes a busy bar, and worker 3's value is a
    // quarter of its maximum, for 1 of 4.
    EXPECT_EQ(files[0]->value(), files[0]->maximum());
    EXPECT_EQ(files[1]->maximum(), 0) << "busy while files are being collected";
    EXPECT_EQ(files[2]->value() * 4, files[2]->maximum());
    // A row shows a moment after it was made; whether it hides its bytes bar is known at once.
    EXPECT_TRUE(bytes[0]->isHidden());
    EXPECT_FALSE(bytes[2]->isHidden());
    EXPECT_EQ(bytes[2]->value() * 4, bytes[2]->maximum());

    // A report whose last field is true ends that worker and drops its row. Only Gross stays, and
    // once its row goes too the view hides.
    ui.progress({2, "Liste", {}, true});
    ui.progress({1, "Kopie", {}, true});
    ASSERT_TRUE(waitFor([&] { return view.rowCount() == 1; }));
    EXPECT_EQ(progressTexts(view), QStringList({"Gross: 1 of 4, 512/2048 MB"}));
    ui.progress({3, "Gross", {}, true});
    ASSERT_TRUE(waitFor([&] { return view.rowCount() == 0; }));
    EXPECT_FALSE(view.isVisible());
    window->close();
    waitFor([&] { return window.isNull(); });
}

TEST_F(ExecuteWindowTest, RunsATinyJobToItsLinesAndKeepsTheWindowOpen) {
    const auto job = folder.write("tiny.atp", stopJob(false));
    QPointer<ExecuteWindow> window = new ExecuteWindow(*env, job);
    window->show();
    ASSERT_TRUE(waitFor([&] { return messages(*window).contains("Stop"); }));
    // The run list holds exactly these two lines, in this order.
    EXPECT_EQ(messages(*window), QStringList({"ImmediateFired", "Stop"}));
    EXPECT_TRUE(window->running()); // a run ends only when the window closes

    // Index 3 of the box is saved as 4 under ExecuteInfoLevel.
    window->levelBox()->setCurrentIndex(3);
    EXPECT_EQ(env->settings().readLong("LastUsed", "ExecuteInfoLevel", 0), 4);
    window->pauseButton()->click();
    EXPECT_EQ(window->pauseButton()->text(), "4207"); // resume, which the fixture's table lacks
    window->close();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
    // Closing the window stores the run list's column widths.
    EXPECT_FALSE(env->settings().readString("LastUsed", "ExecuteLvColWidths", "").empty());
}

struct BreakCase {
    const char* name;
    const char* button; // of the break-point dialog
    bool stopLineWritten;
    bool runGoesOn;
};

// Lets googletest print a case by its name.
void PrintTo(const BreakCase& breakCase, std::ostream* out) {
    *out << breakCase.name;
}

class BreakPointTest : public GuiTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakPointTest, TheDialogDecidesWhetherTheRunGoesOn) {
    const auto job = folder.write("tiny.atp", stopJob(true));
    env->settings().writeLong("LastUsed", "ExecuteInfoLevel", 4);
    QString shownObject;
    QStringList linesAtBreak;
    QPointer<ExecuteWindow> window;
    // The handler is set before the window exists because the run reaches the break point soon
    // after the window is shown. It records the dialog's title and the lines already written, then
    // clicks the case's button.
    answerModals({[&](QWidget* modal) {
        auto* dialog = qobject_cast<BreakPointDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        shownObject = dialog->windowTitle();
        linesAtBreak = messages(*window);
        // The button is found by its object name, continue or abort.
        dialog->findChild<QPushButton*>(GetParam().button)->click();
    }});
    window = new ExecuteWindow(*env, job);
    window->show();
    ASSERT_TRUE(waitFor([&] { return !shownObject.isEmpty(); }));
    EXPECT_TRUE(linesAtBreak.contains("ImmediateFired")) << "written before the break point";
    // In the Abort case Stop never comes, so this wait runs out after 2 seconds, and the window
    // must still be there.
    waitFor([&] { return window.isNull() || messages(*window).contains("Stop"); },
            std::chrono::seconds(2));
    ASSERT_FALSE(window.isNull()) << "the window and its lines stay until the user closes it";
    EXPECT_EQ(messages(*window).contains("Stop"), GetParam().stopLineWritten);
    EXPECT_EQ(window->running(), GetParam().runGoesOn);
    EXPECT_TRUE(messages(*window).contains("ImmediateFired"));
    // Escape closes a window whose run has ended, and only such a one.
    QTest::keyClick(window, Qt::Key_Escape);
    // Escape closes the window only in the case whose run has ended.
    if (!GetParam().runGoesOn) {
        EXPECT_TRUE(waitFor([&] { return window.isNull(); }));
    } else {
        EXPECT_TRUE(window->isVisible());
        window->close();
        waitFor([&] { return window.isNull(); });
    }
}

// Continue writes Stop and keeps the run going; Abort writes no Stop and ends the run.
INSTANTIATE_TEST_SUITE_P(Decisions, BreakPointTest,
                         ::testing::Values(BreakCase{"Continue", "continue", true, true},
                                           BreakCase{"Abort", "abort", false, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ExecuteWindowTest, ClosingWhileAWorkersBoxIsOpenEndsTheRunWithoutWaitingForTheBox) {
    const auto job = folder.write(
        "popup.atp",
        "<?xml version=\"1.0\"?><TASKPOOL Name=\"popup\"><OBJECTS>"
        "<IMMEDIATE Name=\"Start\"><PLUGS><PLUG Id=\"1\" Type=\"out\"/></PLUGS></IMMEDIATE>"
        "<POPUP Name=\"Frage\"><PLUGS><PLUG Id=\"1\" Type=\"in\"/></PLUGS></POPUP>"
        "</OBJECTS><LINKS><LINK FromObject=\"Start\" FromPlug=\"1\" ToObject=\"Frage\" "
        "ToPlug=\"1\" Active=\"1\"/></LINKS></TASKPOOL>");
    QPointer<ExecuteWindow> window = new ExecuteWindow(*env, job);
    bool boxShown = false;
    bool runningAfterClose = true;
    // The window is closed while the popup box is still open. running() must already be false,
    // which shows that closing did not wait for the box; window may be null by then.
    answerModals({[&](QWidget* box) {
        boxShown = qobject_cast<QMessageBox*>(box) != nullptr;
        window->close(); // the worker still waits for this box
        runningAfterClose = window && window->running();
        static_cast<QDialog*>(box)->reject();
    }});
    window->show();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
    EXPECT_TRUE(boxShown);
    EXPECT_FALSE(runningAfterClose);
}

TEST(RunUserInterfaceTest, AWorkerWaitingForABoxIsReleasedWhenTheRunEnds) {
    RecordingUserInterface shown;
    RunUserInterface ui(shown);
    PopupAnswer answer = PopupAnswer::Ok;
    // The worker writes one line, blocks in popup, and writes a second line once it is released.
    std::thread worker([&] {
        ui.runInfo(RunInfoLine{1, "", "", "First", {}, "first", ""});
        answer = ui.popup(PopupRequest{"title", "text", PopupButtons::OkCancel});
        ui.runInfo(RunInfoLine{1, "", "", "Second", {}, "second", ""});
    });
    // Gives the worker time to block in popup before it is released.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ui.releaseWorkers(); // without the event loop ever showing the box
    worker.join();
    // A released worker gets Cancel.
    EXPECT_EQ(answer, PopupAnswer::Cancel);
    // Delivers any queued request; the recorder must still have shown no popup.
    QApplication::processEvents();
    EXPECT_TRUE(shown.popups.empty()); // the box the worker asked for is not shown any more

    const std::vector<RunInfoLine> lines = ui.takeLines();
    // The lines from before and after the popup are both kept, in order.
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].key, "First");
    EXPECT_EQ(lines[1].key, "Second");
    // takeLines hands the lines over and clears them.
    EXPECT_TRUE(ui.takeLines().empty());
}

} // namespace
} // namespace ravelin::testing
