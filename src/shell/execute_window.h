#pragma once

// The execute window: runs one job file, stepping the engine from a timer so the interface stays
// responsive (at once while tokens make progress, every 10 milliseconds otherwise), and lists
// the run-information lines. The run ends when the window closes or a break point is aborted;
// the window deletes itself when closed. An aborted run leaves the window and its lines open.
// Workers that take a while show their progress below the lines, a few times a second at most.

#include "core/job_run.h"
#include "core/run_context.h"
#include "shell/run_user_interface.h"

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <filesystem>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace ravelin {

class ShellEnvironment;
class WorkProgressView;

class ExecuteWindow : public QWidget {
    Q_OBJECT
public:
    // Loads the job (a failure is shown; an empty job does nothing) and starts the run. When an
    // object refuses to start, the window closes at once.
    ExecuteWindow(ShellEnvironment& env, const std::filesystem::path& jobPath,
                  QWidget* parent = nullptr);
    ~ExecuteWindow() override;

    bool running() const { return m_running; }
    QTreeWidget* runList() const { return m_list; }
    QComboBox* levelBox() const { return m_level; }
    QPushButton* pauseButton() const { return m_pause; }
    WorkProgressView* progressView() const { return m_progress; }
    // The run's user interface, which workers report to.
    RunUserInterface& runInterface() { return m_ui; }
    // Execute windows open now (a run reads the catalogue, which must not change under it).
    static int openCount() { return s_open; }

signals:
    void runEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the window once the run has ended.
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    QWidget* buildButtonRow();
    void placeWindow();
    void startRun(const std::filesystem::path& jobPath);
    void tick();
    void showLines();
    void progressArrived();
    void showProgress();
    void showElapsed();
    void togglePause();
    void showPauseState();
    void chooseLevel(int index);
    void endRun();
    void storeColumnWidths();

    ShellEnvironment& m_env;
    RunUserInterface m_ui;
    RunContext m_context;
    JobRun m_run;
    QTimer m_timer;
    QTimer m_progressTimer; // gathers reports that arrive close together into one showing
    std::chrono::steady_clock::time_point m_progressShown;
    std::chrono::steady_clock::time_point m_started;
    bool m_running = false;
    bool m_inStep = false;      // a break-point dialog may open inside a step
    bool m_closeWanted = false; // close asked while a step was under way
    bool m_placing = true;      // moves while setting up are not stored
    QTreeWidget* m_list = nullptr;
    WorkProgressView* m_progress = nullptr;
    QComboBox* m_level = nullptr;
    QLabel* m_startTime = nullptr;
    QLabel* m_elapsed = nullptr;
    QPushButton* m_pause = nullptr;
    QFrame* m_statusBox = nullptr;
    static inline int s_open = 0;
};

} // namespace ravelin
