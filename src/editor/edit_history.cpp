/*
 * Keeps two stacks of whole-job snapshots, newest first, and moves records between them. push
 * copies the live job onto the undo stack before an operation, merges repeated moves of one
 * selection and trims the oldest records beyond the limit. Undo and redo both go through restore.
 * It swaps a record's content with the job's and moves the record to the other stack, so the
 * record then holds the state just left.
 */
#include "editor/edit_history.h"

#include "core/taskpool.h"
#include "editor/job_snapshot.h"

#include <algorithm>
#include <array>
#include <new>

namespace ravelin {

namespace {

// The order follows UndoCode from 1 upward, so code n is entry n − 1.
constexpr std::array<std::string_view, 15> kUndoKeys = {
    "Aux",
    "MoveObjects",
    "EditObject",
    "AddLink",
    "AddObject",
    "Select",
    "SelectAll",
    "ToggleActive",
    "ChangePlugDirection",
    "Cut",
    "Delete",
    "Paste",
    "ToggleBreakPoint",
    "AdjustPlugs",
    "MoveLink",
};

} // namespace

std::string_view undoKey(UndoCode code) {
    // Example: MoveObjects (2) gives index 1, which is "MoveObjects". A code of 0 or 16 falls
    // outside the table and gives "Aux".
    const int index = static_cast<int>(code) - 1;
    if (index < 0 || index >= static_cast<int>(kUndoKeys.size())) {
        return kUndoKeys[0];
    }
    return kUndoKeys[static_cast<std::size_t>(index)];
}

struct EditHistory::Record {
    UndoCode code;
    std::unique_ptr<TASKPOOL> snapshot;
};

EditHistory::EditHistory(TASKPOOL& job, int maxLevels)
    : m_job(&job), m_maxLevels(std::max(1, maxLevels)) {}

EditHistory::~EditHistory() = default;

EditHistory::PushResult EditHistory::push(UndoCode code, bool keepRedo) {
    // A run of moves of one selection is one step for the user; comparing with the live job
    // (the move has not happened yet) spares the snapshot altogether.
    const bool merges = code == UndoCode::MoveObjects && !m_undo.empty() &&
                        m_undo.front()->code == UndoCode::MoveObjects &&
                        sameSelection(*m_undo.front()->snapshot, *m_job);
    if (!merges) {
        try {
            // If the copy or the push throws bad_alloc, the function returns before trimming or
            // touching the redo stack.
            m_undo.push_front(std::make_unique<Record>(Record{code, copyOfJob(*m_job)}));
        } catch (const std::bad_alloc&) {
            return PushResult::Failed;
        }
        // New records enter at the front, so trimming from the back drops the oldest.
        trimUndo();
    }
    // A new change makes what was undone unreachable by redo, merged or not.
    if (!keepRedo) {
        m_redo.clear();
    }
    return merges ? PushResult::Merged : PushResult::Pushed;
}

void EditHistory::dropNewest() {
    if (!m_undo.empty()) {
        m_undo.pop_front();
    }
}

void EditHistory::clearRedo() {
    m_redo.clear();
}

bool EditHistory::restore(TASKPOOL& job, std::deque<std::unique_ptr<Record>>& from,
                          std::deque<std::unique_ptr<Record>>& to) {
    if (from.empty()) {
        return false;
    }
    // The record is taken off its stack first. After the swap it holds the state the job had,
    // ready for the opposite direction.
    std::unique_ptr<Record> record = std::move(from.front());
    from.pop_front();
    TASKPOOL& snapshot = *record->snapshot;
    job.swapContent(snapshot);
    // The swap exchanged the settings too; hand the job its own back.
    job.copyPropertiesFrom(snapshot);
    job.setModified(true);
    to.push_front(std::move(record));
    return true;
}

bool EditHistory::undo() {
    return restore(*m_job, m_undo, m_redo);
}

bool EditHistory::redo() {
    if (!restore(*m_job, m_redo, m_undo)) {
        return false;
    }
    // Redo adds a record to the undo stack, so the limit is enforced again.
    trimUndo();
    return true;
}

void EditHistory::clear() {
    m_undo.clear();
    m_redo.clear();
}

void EditHistory::setMaxLevels(int maxLevels) {
    m_maxLevels = std::max(1, maxLevels);
    trimUndo();
}

void EditHistory::trimUndo() {
    while (m_undo.size() > static_cast<std::size_t>(m_maxLevels)) {
        m_undo.pop_back();
    }
}

std::optional<UndoCode> EditHistory::nextUndo() const {
    return m_undo.empty() ? std::nullopt : std::optional(m_undo.front()->code);
}

std::optional<UndoCode> EditHistory::nextRedo() const {
    return m_redo.empty() ? std::nullopt : std::optional(m_redo.front()->code);
}

} // namespace ravelin
