/*
 * Copy, cut and paste between the job and job-file text. selectionText briefly re-marks the links
 * so the writer emits exactly the links among the selected objects, then puts the user's marks
 * back. copy wraps it, cut chains copy, an undo record and the deletions, and paste records first
 * and takes its record back when the text adds nothing. m_pasteOffset is shared state: a
 * successful copy resets it, and each successful paste shifts the new objects by it and then grows
 * it.
 */
#include "core/job_file.h"
#include "core/taskpool.h"
#include "core/user_interface.h"
#include "editor/job_edits.h"

#include <new>
#include <vector>

namespace ravelin {

std::optional<std::string> JobEdits::selectionText() {
    // The file writer takes the links marked selected; a copy wants exactly the links among the
    // selected objects, whatever the user clicked, so the marks are set for the write only.
    std::vector<bool> marks;
    marks.reserve(m_job->links().size());
    for (const auto& link : m_job->links()) {
        marks.push_back(link->selected());
        // A link counts only when the objects at both ends are selected (current or marked), so a
        // clicked link to an unselected object is left out and an unclicked link between two
        // selected ones goes in.
        link->setSelected(link->fromObject().selection() != kSelectNone &&
                          link->toObject().selection() != kSelectNone);
    }
    std::optional<std::string> text;
    try {
        text = jobText(*m_job, true);
    } catch (const std::bad_alloc&) {
        // On running out of memory the box is shown and text stays empty, but the loop below still
        // restores the marks.
        m_ui->errorBox(BoxKind::Error, "AllocMemory");
    }
    // Restores by position, so it relies on the write leaving the order of links unchanged.
    for (std::size_t i = 0; i < marks.size(); ++i) {
        m_job->links()[i]->setSelected(marks[i]);
    }
    return text;
}

std::optional<std::string> JobEdits::copy() {
    if (m_job->selectedObjectCount() == 0) {
        return std::nullopt;
    }
    std::optional<std::string> text = selectionText();
    if (text) {
        // Only a copy that produced text resets the offset, so the first paste after it lands 100
        // units off the originals.
        m_pasteOffset = kPasteStep;
    }
    return text;
}

std::optional<std::string> JobEdits::cut() {
    // Refusing before copy keeps a refused cut from resetting the paste offset.
    if (refuseReadOnly() || m_job->selectedObjectCount() == 0) {
        return std::nullopt;
    }
    std::optional<std::string> text = copy();
    // The text is taken before the record, so when the record fails nothing is deleted but the
    // paste offset has already been reset.
    if (!text || !record(UndoCode::Cut)) {
        return std::nullopt;
    }
    m_job->deleteSelectedObjects();
    m_job->deleteSelectedLinks();
    notify(EditNotice::SelectionDeleted);
    return text;
}

bool JobEdits::paste(std::string_view jobText) {
    // The record comes first so that undo brings back the job as it was, selection included.
    if (refuseReadOnly() || !record(UndoCode::Paste)) {
        return false;
    }
    // Kept so that text that turns out to hold nothing leaves no trace, not even in the selection.
    std::vector<int> objectMarks;
    for (const auto& object : m_job->objects()) {
        objectMarks.push_back(object->selection());
    }
    std::vector<bool> linkMarks;
    for (const auto& link : m_job->links()) {
        linkMarks.push_back(link->selected());
    }
    // Clearing first leaves only the newly pasted objects selected.
    clearAllSelection();
    // New objects are appended, so those from index before onward are exactly the pasted ones.
    const std::size_t before = m_job->objectCount();
    const FileResult result = pasteJobText(*m_job, jobText);
    // Text that reads without error but adds no object counts as a failure too.
    if (!result.ok() || m_job->objectCount() == before) {
        for (std::size_t i = 0; i < objectMarks.size(); ++i) {
            OBJECT& object = *m_job->objects()[i];
            if (objectMarks[i] == kSelectCurrent) {
                object.makeCurrent();
            } else if (objectMarks[i] == kSelectMarked) {
                object.markSelected();
            }
        }
        for (std::size_t i = 0; i < linkMarks.size(); ++i) {
            m_job->links()[i]->setSelected(linkMarks[i]);
        }
        // Removes the Paste record again, so a failed paste leaves no undo step.
        m_history.dropNewest();
        showFailure(result, *m_ui);
        return false;
    }
    for (std::size_t i = before; i < m_job->objectCount(); ++i) {
        m_job->objects()[i]->moveBy(m_pasteOffset, m_pasteOffset);
    }
    // Successive pastes shift by 100, then 200, then 300, so copies do not stack on each other.
    m_pasteOffset += kPasteStep;
    notify(EditNotice::ObjectAdded);
    return true;
}

} // namespace ravelin
