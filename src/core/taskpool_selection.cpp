/*
 * Answers selection queries over the job's objects and links and acts on the selected ones. An
 * object counts as selected whenever its selection state is not kSelectNone, whereas currentObject
 * looks only for kSelectCurrent. Links carry their own flag. Every scan runs in document or
 * insertion order.
 */
#include "core/taskpool.h"

#include <algorithm>

namespace ravelin {

namespace {

bool isSelected(const OBJECT& object) {
    return object.selection() != kSelectNone;
}

} // namespace

std::size_t TASKPOOL::selectedObjectCount() const {
    return static_cast<std::size_t>(std::count_if(m_objects.begin(), m_objects.end(),
                                                  [](const auto& o) { return isSelected(*o); }));
}

std::size_t TASKPOOL::selectedLinkCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_links.begin(), m_links.end(), [](const auto& l) { return l->selected(); }));
}

OBJECT* TASKPOOL::firstSelectedObject() const {
    auto it = std::find_if(m_objects.begin(), m_objects.end(),
                           [](const auto& o) { return isSelected(*o); });
    return it != m_objects.end() ? it->get() : nullptr;
}

OBJECT* TASKPOOL::lastSelectedObject() const {
    auto it = std::find_if(m_objects.rbegin(), m_objects.rend(),
                           [](const auto& o) { return isSelected(*o); });
    return it != m_objects.rend() ? it->get() : nullptr;
}

OBJECT* TASKPOOL::currentObject() const {
    auto it = std::find_if(m_objects.begin(), m_objects.end(),
                           [](const auto& o) { return o->selection() == kSelectCurrent; });
    return it != m_objects.end() ? it->get() : nullptr;
}

std::optional<SheetRect> TASKPOOL::boundingRect(bool selectedOnly) const {
    std::optional<SheetRect> bounds;
    for (const auto& object : m_objects) {
        if (selectedOnly && !isSelected(*object)) {
            continue;
        }
        // The first matching rectangle starts the bounds and each later one widens them. With no
        // matching object the result stays nullopt.
        bounds = bounds ? unite(*bounds, object->rect()) : object->rect();
    }
    return bounds;
}

void TASKPOOL::selectInRect(const SheetRect& area) {
    for (const auto& object : m_objects) {
        if (area.contains(object->rect())) {
            // Objects are made current in document order, so each call takes over from the one
            // before.
            object->makeCurrent();
        }
    }
}

void TASKPOOL::markLinksBetweenSelected() {
    for (const auto& link : m_links) {
        // This only sets flags: no link is deselected here, even when its objects are not
        // selected.
        if (isSelected(link->fromObject()) && isSelected(link->toObject())) {
            link->setSelected(true);
        }
    }
}

void TASKPOOL::deleteSelectedObjects() {
    // Pointers are gathered first because removeObject erases from m_objects, which would break a
    // loop running over it.
    std::vector<OBJECT*> doomed;
    for (const auto& object : m_objects) {
        if (isSelected(*object)) {
            doomed.push_back(object.get());
        }
    }
    for (OBJECT* object : doomed) {
        removeObject(*object);
    }
}

void TASKPOOL::deleteSelectedLinks() {
    // The job is marked modified only when at least one link was erased.
    auto removed = std::erase_if(m_links, [](const auto& link) { return link->selected(); });
    if (removed > 0) {
        m_modified = true;
    }
}

} // namespace ravelin
