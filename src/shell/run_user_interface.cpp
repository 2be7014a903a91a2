/*
 * Connects a run's worker threads to the interface thread. Lines and progress reports are only
 * stored under m_mutex, for the window to take with takeLines and takeProgress. Boxes go through
 * askInterfaceThread, which posts the real dialog to the application object's thread and blocks
 * the caller on a shared Pending record until it is answered. releaseWorkers completes every
 * record and sets m_released, so waiting and later callers alike get the cautious answer. Locks
 * are taken as m_mutex before a Pending's mutex, never the other way round.
 */
#include "shell/run_user_interface.h"

#include "widgets/gui_user_interface.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <string>

namespace ravelin {

RunUserInterface::RunUserInterface(UserInterface& shown) : m_shown(shown) {}

template <typename Answer, typename Show>
Answer RunUserInterface::askInterfaceThread(Show show, Answer cautious) {
    // On the interface thread the box is shown directly, because posting and then waiting here
    // would block the very thread that must run the posted call.
    if (onInterfaceThread()) {
        return show(m_shown);
    }
    auto pending = std::make_shared<Pending>();
    // Starts as the cautious answer, which is what the worker gets when releaseWorkers ends the
    // wait first.
    auto answer = std::make_shared<Answer>(cautious);
    {
        const std::lock_guard lock(m_mutex);
        if (m_released) {
            return cautious;
        }
        // Drops records that are already answered, so m_pending holds only requests still waiting,
        // however many boxes a run asks for.
        std::erase_if(m_pending, [](const auto& old) {
            const std::lock_guard oldLock(old->mutex);
            return old->done;
        });
        m_pending.push_back(pending);
    }
    // The posted call may run after this object is gone: it holds only shared state and the
    // program-long user interface.
    UserInterface& shown = m_shown;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [pending, answer, show, &shown] {
            {
                const std::lock_guard lock(pending->mutex);
                // If the run was released before this call came to run, no box is shown.
                if (pending->done) {
                    return;
                }
            }
            const Answer given = show(shown);
            {
                const std::lock_guard lock(pending->mutex);
                // If the box was answered after the release, the worker has already left with the
                // cautious answer, so the given answer is dropped.
                if (!pending->done) {
                    *answer = given;
                    pending->done = true;
                }
            }
            pending->answered.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(pending->mutex);
    // The predicate covers a notify that came before the wait began, as well as spurious wake-ups.
    pending->answered.wait(lock, [&] { return pending->done; });
    return *answer;
}

void RunUserInterface::errorBox(BoxKind kind, std::string_view key,
                                const std::vector<std::string>& params) {
    askInterfaceThread(
        [kind, key = std::string(key), params](UserInterface& ui) {
            ui.errorBox(kind, key, params);
            return true;
        },
        false);
}

bool RunUserInterface::questionBox(std::string_view key, const std::vector<std::string>& params) {
    return askInterfaceThread(
        [key = std::string(key), params](UserInterface& ui) { return ui.questionBox(key, params); },
        false);
}

void RunUserInterface::runInfo(const RunInfoLine& line) {
    const std::lock_guard lock(m_mutex);
    m_lines.push_back(line);
}

BreakDecision RunUserInterface::breakPoint(const BreakPointRequest& request) {
    if (m_beforeBreakPoint && onInterfaceThread()) {
        m_beforeBreakPoint();
    }
    return askInterfaceThread([request](UserInterface& ui) { return ui.breakPoint(request); },
                              BreakDecision::Abort);
}

PopupAnswer RunUserInterface::popup(const PopupRequest& request) {
    return askInterfaceThread([request](UserInterface& ui) { return ui.popup(request); },
                              PopupAnswer::Cancel);
}

void RunUserInterface::progress(const WorkProgress& report) {
    const std::lock_guard lock(m_mutex);
    const bool first = m_progress.empty();
    m_progress[report.worker] = report;
    // first means the map was empty, so the window has taken every earlier report. arrived runs
    // with m_mutex held, so it must not call any method of this object that locks it.
    if (first && m_progressArrived) {
        m_progressArrived();
    }
}

void RunUserInterface::setProgressArrived(std::function<void()> arrived) {
    const std::lock_guard lock(m_mutex);
    m_progressArrived = std::move(arrived);
}

std::vector<WorkProgress> RunUserInterface::takeProgress() {
    const std::lock_guard lock(m_mutex);
    std::vector<WorkProgress> reports;
    reports.reserve(m_progress.size());
    // The map is ordered by worker, so the reports come out in worker order; they are moved out
    // here and the map is cleared below.
    for (auto& [worker, report] : m_progress) {
        reports.push_back(std::move(report));
    }
    m_progress.clear();
    return reports;
}

std::vector<RunInfoLine> RunUserInterface::takeLines() {
    const std::lock_guard lock(m_mutex);
    std::vector<RunInfoLine> lines(std::make_move_iterator(m_lines.begin()),
                                   std::make_move_iterator(m_lines.end()));
    m_lines.clear();
    return lines;
}

void RunUserInterface::releaseWorkers() {
    std::vector<std::shared_ptr<Pending>> pending;
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_progressArrived = nullptr;
        pending.swap(m_pending);
    }
    // Notified outside m_mutex, after each record is marked done under its own mutex, so a
    // waiter's predicate sees the change.
    for (const auto& waiting : pending) {
        {
            const std::lock_guard lock(waiting->mutex);
            waiting->done = true;
        }
        waiting->answered.notify_all();
    }
}

} // namespace ravelin
