#pragma once

// Undo and redo of a job as whole-job snapshots: every record holds a complete copy of the job
// taken before the operation it undoes, so any change, however large, restores exactly. The
// copies are made directly (job_snapshot.h); undo and redo only exchange contents.

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>

namespace ravelin {

class TASKPOOL;

enum class UndoCode {
    Aux = 1,
    MoveObjects = 2,
    EditObject = 3,
    AddLink = 4,
    AddObject = 5,
    Select = 6,
    SelectAll = 7,
    ToggleActive = 8,
    ChangePlugDirection = 9,
    Cut = 10,
    Delete = 11,
    Paste = 12,
    ToggleBreakPoint = 13,
    AdjustPlugs = 14,
    MoveLink = 15,
};

// The operation's key in the "UNDO" catalogue section ("MoveObjects", ...); "Aux" for any code
// outside the table.
std::string_view undoKey(UndoCode code);

class EditHistory {
public:
    static constexpr int kDefaultMaxLevels = 100;

    // The job must outlive the history. maxLevels below 1 counts as 1.
    EditHistory(TASKPOOL& job, int maxLevels = kDefaultMaxLevels);
    ~EditHistory();
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    enum class PushResult { Pushed, Merged, Failed };
    // Snapshots the job before an operation. A move directly after a move of the same selection
    // (every object and link selected as before) merges into the older record, so a run of arrow
    // keys undoes as one step. The oldest record beyond the limit is dropped. Unless keepRedo,
    // the redo stack is cleared, merged or not: after a new change it would restore a state the
    // change never saw. Failed when memory ran out (nothing changed).
    PushResult push(UndoCode code, bool keepRedo = false);
    // Drops the newest undo record without applying it (an edit that was cancelled).
    void dropNewest();
    // Forgets the redo records (a change recorded with keepRedo went through after all).
    void clearRedo();
    // Restores the newest undo / redo record, moving the current job's content into it and the
    // record onto the other stack (no copy is made, so this cannot run out of memory). The job's
    // own settings (read-only, demo, raster, grid, name, version) stay as they are: no recorded
    // operation changes them. The job counts as modified afterwards. False when the stack is
    // empty. Every object and link of the job is replaced: pointers into it become invalid.
    bool undo();
    bool redo();
    void clear();

    std::optional<UndoCode> nextUndo() const;
    std::optional<UndoCode> nextRedo() const;
    std::size_t undoCount() const { return m_undo.size(); }
    std::size_t redoCount() const { return m_redo.size(); }
    int maxLevels() const { return m_maxLevels; }
    // A new limit (below 1 counts as 1); the oldest undo records beyond it are dropped at once.
    void setMaxLevels(int maxLevels);

private:
    struct Record;
    void trimUndo();
    static bool restore(TASKPOOL& job, std::deque<std::unique_ptr<Record>>& from,
                        std::deque<std::unique_ptr<Record>>& to);

    TASKPOOL* m_job;
    int m_maxLevels;
    std::deque<std::unique_ptr<Record>> m_undo; // newest first
    std::deque<std::unique_ptr<Record>> m_redo; // newest first
};

} // namespace ravelin
