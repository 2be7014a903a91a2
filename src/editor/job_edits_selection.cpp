/*
 * Selection changes, which alter only the selection marks of objects (none, marked or current) and
 * the selected flag of links. clearAllSelection is the shared reset, and selectOnly pairs it with
 * makeCurrent for Tab and Shift+Tab. Of these methods only selectAll makes an undo record. Each
 * change ends with a SelectionChanged notice, which clearAllSelection itself does not send.
 */
#include "core/taskpool.h"
#include "editor/job_edits.h"

#include <algorithm>

namespace ravelin {

OBJECT* JobEdits::selectOnly(OBJECT& object) {
    clearAllSelection();
    object.makeCurrent();
    notify(EditNotice::SelectionChanged);
    return &object;
}

void JobEdits::clearAllSelection() {
    for (const auto& object : m_job->objects()) {
        object->clearSelection();
    }
    for (const auto& link : m_job->links()) {
        link->setSelected(false);
    }
}

void JobEdits::clickObject(OBJECT& object, bool toggle) {
    const bool selected = object.selection() != kSelectNone;
    // With Ctrl, a selected object (current or marked) is removed from the selection.
    if (toggle && selected) {
        object.clearSelection();
    } else {
        // A plain click on an already selected object keeps the rest of the selection and only
        // moves the current mark to it.
        if (!toggle && !selected) {
            clearAllSelection();
        }
        object.makeCurrent();
    }
    notify(EditNotice::SelectionChanged);
}

void JobEdits::clickLink(LINK& link, bool toggle) {
    if (toggle) {
        link.setSelected(!link.selected());
    } else {
        // A plain click on a link clears the selected objects as well as the other links.
        clearAllSelection();
        link.setSelected(true);
    }
    notify(EditNotice::SelectionChanged);
}

void JobEdits::clearSelection() {
    clearAllSelection();
    notify(EditNotice::SelectionChanged);
}

void JobEdits::selectAll() {
    // When the record fails, the selection is left untouched and no notice is sent.
    if (!record(UndoCode::SelectAll)) {
        return;
    }
    // The current object stays current; every other one joins the selection.
    for (const auto& object : m_job->objects()) {
        if (object->selection() == kSelectNone) {
            object->markSelected();
        }
    }
    for (const auto& link : m_job->links()) {
        link->setSelected(true);
    }
    notify(EditNotice::SelectionChanged);
}

void JobEdits::selectInRect(const SheetRect& area) {
    m_job->selectInRect(area);
    // Runs after the object pass so that the links see the new object selection.
    m_job->markLinksBetweenSelected();
    notify(EditNotice::SelectionChanged);
}

OBJECT* JobEdits::selectNext() {
    const auto& objects = m_job->objects();
    if (objects.empty()) {
        return nullptr;
    }
    OBJECT* current = m_job->currentObject();
    auto next = objects.begin();
    if (current) {
        next = std::find_if(objects.begin(), objects.end(),
                            [&](const auto& o) { return o.get() == current; });
        // Steps past the current object; from the last object this reaches end, so Tab does not
        // wrap and returns null.
        ++next;
    }
    if (next == objects.end()) {
        return nullptr;
    }
    return selectOnly(**next);
}

OBJECT* JobEdits::selectPrevious() {
    const auto& objects = m_job->objects();
    if (objects.empty()) {
        return nullptr;
    }
    OBJECT* current = m_job->currentObject();
    // Reverse iterators mirror selectNext: with no current object the last one is chosen, and from
    // the first object Shift+Tab reaches rend and returns null.
    auto previous = objects.rbegin();
    if (current) {
        previous = std::find_if(objects.rbegin(), objects.rend(),
                                [&](const auto& o) { return o.get() == current; });
        ++previous;
    }
    if (previous == objects.rend()) {
        return nullptr;
    }
    return selectOnly(**previous);
}

} // namespace ravelin
