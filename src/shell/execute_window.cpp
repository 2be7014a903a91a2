/*
 * Runs one job in a top-level window of its own. The constructor builds the list, level box,
 * progress view and button row, restores the stored geometry, then loads and starts the run. A
 * single-shot timer drives tick, which performs one engine step, moves the interface's queued info
 * lines into the list, and rearms itself: at once after progress, after the idle interval
 * otherwise. Worker progress comes in through a queued call and a second single-shot timer that
 * batches reports into one showing. endRun is the only place here that ends the run and guards
 * itself with m_running, so the destructor, closeEvent and an aborted break point can all reach
 * it; column widths, geometry and the chosen level go back to the settings store.
 */
#include "shell/execute_window.h"

#include "widgets/level_dialog.h"
#include "widgets/list_columns.h"
#include "widgets/qt_text.h"
#include "widgets/shell_environment.h"
#include "widgets/shell_strings.h"
#include "widgets/work_progress_view.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>

namespace ravelin {

using namespace shellstring;

namespace {

// Delay before the next step when the last step made no progress, so an idle run does not keep the
// event loop busy.
constexpr int kIdleInterval = 10; // milliseconds
// Progress shows at most this often, however many workers report.
constexpr std::chrono::milliseconds kProgressInterval{250};

// Zero-padded hh:mm:ss; for example hour 9, minute 5, second 7 gives 09:05:07.
QString clockText(const DATETIME& time) {
    return QString::asprintf("%02d:%02d:%02d", time.hour, time.minute, time.second);
}

} // namespace

// Initialiser order follows the header's declaration order: m_context is built from m_ui, and
// m_run from m_context, so those members must stay declared in that order.
ExecuteWindow::ExecuteWindow(ShellEnvironment& env, const std::filesystem::path& jobPath,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), m_env(env),
      m_ui(env.ui()), m_context{m_ui, env.catalogue(), env.clock(), env.globals()},
      m_run(env.kinds(), m_context) {
    // Decremented in the destructor; openCount lets the frame refuse a language switch while any
    // run window exists.
    ++s_open;
    m_context.settings = &env.settings();
    // Closing frees the window, which runs the destructor and so endRun; the frame learns of it
    // through the destroyed signal.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ExecuteWindow"));
    setWindowTitle(env.text(kExecuteCaption, "Job ausf\xFChren"));
    buildControls();
    placeWindow();
    // Before a break-point dialog the queued lines are drawn, so the list shows what led up to the
    // break.
    m_ui.setBeforeBreakPoint([this] { showLines(); });
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ExecuteWindow::tick);
    m_progressTimer.setSingleShot(true);
    connect(&m_progressTimer, &QTimer::timeout, this, &ExecuteWindow::showProgress);
    // Called on a worker's thread; the queued call is dropped if the window is gone by then.
    m_ui.setProgressArrived([this] {
        QMetaObject::invokeMethod(this, &ExecuteWindow::progressArrived, Qt::QueuedConnection);
    });
    // Comes last because startRun reads the level box and starts the step timer, so both must
    // already exist and be connected.
    startRun(jobPath);
}

ExecuteWindow::~ExecuteWindow() {
    endRun();
    --s_open;
}

void ExecuteWindow::buildControls() {
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("runList"));
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    applyListColumns(*m_list, m_env.text(kRunColumns));
    // Stored widths are a comma list. Empty pieces are skipped, a non-number or non-positive value
    // leaves its column at the default, and entries beyond the column count are ignored. For
    // example "120,,abc,300" splits into 120, abc, 300: column 0 gets 120, column 1 keeps its
    // default, column 2 gets 300.
    const QStringList widths =
        toQString(m_env.settings().readString("LastUsed", "ExecuteLvColWidths", ""))
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < widths.size() && i < m_list->columnCount(); ++i) {
        bool ok = false;
        const int width = widths[i].toInt(&ok);
        if (ok && width > 0) {
            m_list->setColumnWidth(i, width);
        }
    }

    m_level = new QComboBox;
    m_level->setObjectName(QStringLiteral("levelBox"));
    // The last chosen level, or 1 when none is stored, becomes the box's selection and so the
    // level the run starts with.
    fillLevelBox(*m_level, m_env, m_env.settings().readLong("LastUsed", "ExecuteInfoLevel", 1));
    connect(m_level, &QComboBox::currentIndexChanged, this, &ExecuteWindow::chooseLevel);

    m_progress = new WorkProgressView(m_env.catalogue());
    m_progress->setObjectName(QStringLiteral("progressView"));

    auto* layout = new QVBoxLayout(this);
    // Only the list takes extra height (stretch 1); the progress view and button row keep their
    // natural size.
    layout->addWidget(m_list, 1);
    layout->addWidget(m_progress);
    layout->addWidget(buildButtonRow());
}

QWidget* ExecuteWindow::buildButtonRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_startTime = new QLabel;
    m_startTime->setObjectName(QStringLiteral("startTime"));
    m_elapsed = new QLabel(QStringLiteral("00:00:00"));
    m_elapsed->setObjectName(QStringLiteral("elapsed"));
    m_pause = new QPushButton;
    m_pause->setObjectName(QStringLiteral("pauseButton"));
    connect(m_pause, &QPushButton::clicked, this, &ExecuteWindow::togglePause);
    m_statusBox = new QFrame;
    // A small coloured square whose background showPauseState sets; auto-fill makes the palette
    // colour visible.
    m_statusBox->setFixedSize(16, 16);
    m_statusBox->setAutoFillBackground(true);
    auto* close = new QPushButton(m_env.text(kExecuteClose, "Schlie\xDF"
                                                            "en"));
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    layout->addWidget(new QLabel(m_env.text(kExecuteLevel, "Log-Level")));
    layout->addWidget(m_level);
    layout->addWidget(new QLabel(m_env.text(kExecuteStart, "Startzeit")));
    layout->addWidget(m_startTime);
    layout->addWidget(new QLabel(m_env.text(kExecuteElapsed, "Laufzeit")));
    layout->addWidget(m_elapsed);
    layout->addWidget(m_pause);
    layout->addWidget(m_statusBox);
    layout->addStretch();
    layout->addWidget(close);
    return row;
}

void ExecuteWindow::placeWindow() {
    const SettingsStore& settings = m_env.settings();
    move(static_cast<int>(settings.readLong("ExecuteWindow", "Left", 100)),
         static_cast<int>(settings.readLong("ExecuteWindow", "Top", 100)));
    resize(static_cast<int>(settings.readLong("ExecuteWindow", "Width", 700)),
           static_cast<int>(settings.readLong("ExecuteWindow", "Height", 500)));
    if (settings.readLong("ExecuteWindow", "Maximized", 0) != 0) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void ExecuteWindow::startRun(const std::filesystem::path& jobPath) {
    // A load failure is only shown; start still runs, and its result alone decides whether the
    // window stays.
    showFailure(m_run.load(jobPath), m_env.ui());
    m_started = std::chrono::steady_clock::now();
    // When start fails, the close is posted to the event loop so that it happens after
    // construction has finished.
    if (!m_run.start(m_level->currentData().toInt())) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    m_running = true;
    m_startTime->setText(clockText(m_run.startTime()));
    showPauseState();
    // Zero delay: the first step runs as soon as the event loop is reached.
    m_timer.start(0);
}

void ExecuteWindow::tick() {
    // m_inStep keeps a second step from starting while one is still on the stack, since a
    // break-point dialog inside a step keeps events flowing.
    if (!m_running || m_inStep) {
        return;
    }
    // The first tick marks setup as over; from here on moves and resizes are written to the
    // settings.
    m_placing = false;
    m_inStep = true;
    // Negative means aborted at a break point, positive means tokens made progress, zero means
    // idle.
    const int progress = m_run.step();
    m_inStep = false;
    showLines();
    // Set by closeEvent while the step was running; honoured now that the step has returned.
    if (m_closeWanted) {
        close();
        return;
    }
    if (progress < 0) {
        // Aborted at a break point: the run is over, its lines stay until the user closes.
        endRun();
        m_pause->setEnabled(false);
        return;
    }
    showElapsed();
    // For example a step that returns 3 brings the next tick at once; one that returns 0 brings it
    // after 10 ms.
    m_timer.start(progress > 0 ? 0 : kIdleInterval);
}

void ExecuteWindow::showLines() {
    const std::vector<RunInfoLine> lines = m_ui.takeLines();
    for (const RunInfoLine& line : lines) {
        m_list->addTopLevelItem(
            new QTreeWidgetItem(QStringList{toQString(line.time), toQString(line.objectName),
                                            toQString(line.message), toQString(line.variables)}));
    }
    if (!lines.empty()) {
        m_list->scrollToBottom();
    }
}

void ExecuteWindow::progressArrived() {
    // While a showing is already scheduled, further reports simply wait for it; after the run has
    // ended they are not shown.
    if (m_progressTimer.isActive() || !m_running) {
        return;
    }
    // The delay is what is left of the 250 ms since the last showing, at least zero: shown 100 ms
    // ago gives 150 ms, 400 ms ago gives 0. m_progressShown starts at the clock's epoch, so the
    // first report is shown at once.
    const auto since = std::chrono::steady_clock::now() - m_progressShown;
    m_progressTimer.start(
        std::max(std::chrono::milliseconds(0),
                 kProgressInterval - std::chrono::duration_cast<std::chrono::milliseconds>(since)));
}

void ExecuteWindow::showProgress() {
    // Stamped before drawing, and every report gathered since the last showing is drained in one
    // pass.
    m_progressShown = std::chrono::steady_clock::now();
    for (const WorkProgress& report : m_ui.takeProgress()) {
        m_progress->report(report);
    }
}

void ExecuteWindow::showElapsed() {
    // Whole seconds since m_started, which startRun sets just before starting the run.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - m_started);
    m_elapsed->setText(toQString(formatElapsed(elapsed)));
}

void ExecuteWindow::togglePause() {
    m_run.setPaused(!m_run.paused());
    showPauseState();
}

void ExecuteWindow::showPauseState() {
    const bool paused = m_run.paused();
    m_pause->setText(m_env.text(paused ? kResume : kPause));
    QPalette palette = m_statusBox->palette();
    // Red while paused, green while running.
    palette.setColor(QPalette::Window, paused ? QColor(255, 0, 0) : QColor(0, 255, 0));
    m_statusBox->setPalette(palette);
}

void ExecuteWindow::chooseLevel(int index) {
    const int level = m_level->itemData(index).toInt();
    // Stored for the next window and applied to the running job at once.
    m_env.settings().writeLong("LastUsed", "ExecuteInfoLevel", level);
    m_run.setInfoLevel(level);
}

void ExecuteWindow::endRun() {
    if (!m_running) {
        return;
    }
    m_running = false;
    // Teardown order: no further tick, workers released, the run ended, its last lines drawn,
    // pending progress reports dropped and the view cleared, and only then runEnded.
    m_timer.stop();
    m_ui.releaseWorkers();
    m_run.end();
    showLines();
    m_progressTimer.stop();
    m_ui.takeProgress();
    m_progress->clear();
    emit runEnded();
}

void ExecuteWindow::closeEvent(QCloseEvent* event) {
    if (m_inStep) {
        // Ending the run under a step that is still on the stack would pull the job away from it.
        m_closeWanted = true;
        event->ignore();
        return;
    }
    // endRun returns at once when the run has already ended.
    endRun();
    storeColumnWidths();
    event->accept();
}

void ExecuteWindow::keyPressEvent(QKeyEvent* event) {
    // Only plain Escape closes, and only once the run has ended; every other key goes to the base
    // class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !m_running) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ExecuteWindow::storeColumnWidths() {
    QStringList widths;
    // One number per column, joined by commas; for example 120, 200, 300, 80 becomes
    // "120,200,300,80", which buildControls reads back.
    for (int i = 0; i < m_list->columnCount(); ++i) {
        widths << QString::number(m_list->columnWidth(i));
    }
    m_env.settings().writeString("LastUsed", "ExecuteLvColWidths",
                                 fromQString(widths.join(QLatin1Char(','))));
}

void ExecuteWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Nothing is stored while setting up, nor while maximized or minimized, so the stored position
    // stays the normal one.
    if (m_placing || isMaximized() || isMinimized()) {
        return;
    }
    m_env.settings().writeLong("ExecuteWindow", "Left", x());
    m_env.settings().writeLong("ExecuteWindow", "Top", y());
}

void ExecuteWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_placing) {
        return;
    }
    SettingsStore& settings = m_env.settings();
    // Size is stored only in the normal state, but the maximized flag always is, so a window
    // closed maximized reopens maximized with its last normal size.
    if (!isMaximized() && !isMinimized()) {
        settings.writeLong("ExecuteWindow", "Width", width());
        settings.writeLong("ExecuteWindow", "Height", height());
    }
    settings.writeLong("ExecuteWindow", "Maximized", isMaximized() ? 1 : 0);
}

} // namespace ravelin
