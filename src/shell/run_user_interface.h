#pragma once

// The user interface of one run in the execute window. Workers call it while holding their run,
// and ending the run on the interface thread waits for them, so nothing here may make a worker
// wait for the interface thread unconditionally: run lines are queued for the window to collect,
// and a box a worker asks for is shown by the interface thread while the worker waits on an
// answer that releaseWorkers() gives at once (Cancel, no) when the run ends. Progress is kept
// as each worker's newest report, so that however often workers report, the window shows it
// only as often as it collects.

#include "core/user_interface.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace ravelin {

class RunUserInterface : public UserInterface {
public:
    // shown presents boxes on the interface thread; it must outlive every box this object hands
    // over (the program's own user interface does).
    explicit RunUserInterface(UserInterface& shown);

    void errorBox(BoxKind kind, std::string_view key,
                  const std::vector<std::string>& params = {}) override;
    bool questionBox(std::string_view key, const std::vector<std::string>& params = {}) override;
    // Queues the line; any thread.
    void runInfo(const RunInfoLine& line) override;
    // Asked on the engine's (interface) thread only; shown at once, after beforeBreakPoint.
    BreakDecision breakPoint(const BreakPointRequest& request) override;
    // Called on the interface thread before a break point's question shows, so that the window
    // can show every line written up to it first.
    void setBeforeBreakPoint(std::function<void()> before) {
        m_beforeBreakPoint = std::move(before);
    }
    PopupAnswer popup(const PopupRequest& request) override;

    // Keeps report as its worker's newest; any thread. The first report after the window
    // collected calls the function setProgressArrived gave, on the reporting thread.
    void progress(const WorkProgress& report) override;
    // arrived must not wait for the interface thread (posting an event to it is what it is for).
    void setProgressArrived(std::function<void()> arrived);
    // Each worker's newest report since the last call, ended ones included, by worker.
    std::vector<WorkProgress> takeProgress();

    // The queued lines in the order they were written; the queue is empty afterwards.
    std::vector<RunInfoLine> takeLines();
    // Answers every waiting worker and, from now on, every new request at once with the
    // cautious answer, and stops telling of progress. Call before ending the run.
    void releaseWorkers();

private:
    struct Pending {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
    };
    template <typename Answer, typename Show>
    Answer askInterfaceThread(Show show, Answer cautious);

    UserInterface& m_shown;
    std::function<void()> m_beforeBreakPoint;
    std::mutex m_mutex;
    std::deque<RunInfoLine> m_lines;                  // guarded by m_mutex
    std::vector<std::shared_ptr<Pending>> m_pending;  // guarded by m_mutex
    std::map<std::uint64_t, WorkProgress> m_progress; // guarded by m_mutex
    std::function<void()> m_progressArrived;          // guarded by m_mutex
    bool m_released = false;                          // guarded by m_mutex
};

} // namespace ravelin
