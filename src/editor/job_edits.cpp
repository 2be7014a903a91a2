/*
 * Applies the editor's changes to a TASKPOOL job. Most changes first refuse a read-only job with a
 * warning box, then record an undo step through EditHistory, and only then change the job, so a
 * failed record leaves the job as it was. Changes that affect plugs re-adjust them when
 * autoPlugAdjust is on, and most changes report an EditNotice to the optional callback. The
 * property-dialog edit is split into beginEdit and endEdit, which are meant to be called as a pair
 * around the dialog.
 */
#include "editor/job_edits.h"

#include "core/catalogue.h"
#include "core/kind_table.h"
#include "core/taskpool.h"
#include "core/user_interface.h"
#include "editor/sheet_scale.h"

#include <algorithm>

namespace ravelin {

namespace {

// Limits a delta so that [low, high] moved by it stays within [0, limit]. A selection already
// (partly) off the sheet is not pushed further out, nor pulled back by a move the other way.
int clampDelta(int delta, int low, int high, int limit) {
    // Example: a selection spanning 100..300 with limit 1000 and delta 800 gets the range [-100,
    // 700], so 700. A selection at -50..200 with delta -30 gets the range [0, 800], so 0.
    return std::clamp(delta, std::min(0, -low), std::max(0, limit - high));
}

} // namespace

JobEdits::JobEdits(TASKPOOL& job, UserInterface& ui, const Catalogue& catalogue,
                   EditOptions options)
    : m_job(&job), m_ui(&ui), m_catalogue(&catalogue), m_options(options),
      m_history(job, options.maxUndoLevels) {}

void JobEdits::setOptions(const EditOptions& options) {
    m_options = options;
    // A new undo limit is passed on to the history at once.
    m_history.setMaxLevels(options.maxUndoLevels);
}

bool JobEdits::refuseReadOnly() const {
    if (!m_job->readOnly()) {
        return false;
    }
    m_ui->errorBox(BoxKind::Warning, "TaskPoolIsReadOnly");
    return true;
}

void JobEdits::notify(EditNotice notice) const {
    if (m_notify) {
        m_notify(notice);
    }
}

// Pushed means a new step and an UndoPushed notice; Merged means the step joined the previous one,
// with no notice. Failed shows the "AllocMemory" error and returns false, so the caller leaves the
// job unchanged.
bool JobEdits::record(UndoCode code, bool keepRedo) {
    switch (m_history.push(code, keepRedo)) {
    case EditHistory::PushResult::Pushed:
        notify(EditNotice::UndoPushed);
        return true;
    case EditHistory::PushResult::Merged:
        return true;
    case EditHistory::PushResult::Failed:
        break;
    }
    m_ui->errorBox(BoxKind::Error, "AllocMemory");
    return false;
}

void JobEdits::adjustPlugsIfWanted() {
    if (m_options.autoPlugAdjust) {
        adjustPlugs();
    }
}

// The object is placed at the given point, or else kAddObjectDistance further along x from the
// first selected object at the same top, or else at kAddObjectDefault. The step is recorded before
// anything is appended, and the name is made unique before appending.
OBJECT* JobEdits::addObject(KindCode kind, std::optional<SheetPoint> at) {
    if (refuseReadOnly()) {
        return nullptr;
    }
    const KindInfo* info = m_job->kinds().findByKind(kind);
    // The object is created only for a kind in the table, so info is non-null wherever kindName
    // uses it below.
    std::unique_ptr<OBJECT> made = info ? m_job->createObject(kind) : nullptr;
    if (!made || !record(UndoCode::AddObject)) {
        return nullptr;
    }
    made->CreatePlugs();
    made->setName(kindName(*info, m_catalogue->resourceStrings()));
    OBJECT* anchor = m_job->firstSelectedObject();
    SheetPoint place = kAddObjectDefault;
    if (at) {
        place = *at;
    } else if (anchor) {
        place = {anchor->rect().left + kAddObjectDistance, anchor->rect().top};
    }
    made->moveTo(place);
    m_job->makeUniqueName(*made);
    OBJECT& object = m_job->appendObject(std::move(made));
    // The autoLink link belongs to the same AddObject step; it records no step of its own.
    if (anchor && m_options.autoLink) {
        linkNewObject(*anchor, object);
    }
    adjustPlugsIfWanted();
    notify(EditNotice::ObjectAdded);
    return &object;
}

void JobEdits::linkNewObject(OBJECT& anchor, OBJECT& object) {
    PLUG* from = anchor.firstPlugOfType(PlugType::Output);
    PLUG* to = object.firstPlugOfType(PlugType::Input);
    // No link is made when either object lacks a plug of the needed type.
    if (from && to) {
        m_job->addLink(*from, *to);
    }
}

SheetPoint JobEdits::moveSelection(int dx, int dy) {
    std::optional<SheetRect> bounds = m_job->boundingRect(true);
    // No bounding rectangle, or a zero move, returns a zero point without recording anything.
    if (!bounds || (dx == 0 && dy == 0)) {
        return {};
    }
    const SheetPoint delta{clampDelta(dx, bounds->left, bounds->right, kSheetWidth),
                           clampDelta(dy, bounds->top, bounds->bottom, kSheetHeight)};
    // Read-only is checked only after the clamp, so a move fully blocked by the sheet edge shows
    // no warning. The clamped delta is the one applied and returned.
    if (delta == SheetPoint{} || refuseReadOnly() || !record(UndoCode::MoveObjects)) {
        return {};
    }
    for (const auto& object : m_job->objects()) {
        if (object->selection() != kSelectNone) {
            object->moveBy(delta.x, delta.y);
        }
    }
    adjustPlugsIfWanted();
    notify(EditNotice::ObjectsMoved);
    return delta;
}

LINK* JobEdits::addLink(PLUG& from, PLUG& to) {
    if (refuseReadOnly()) {
        return nullptr;
    }
    if (m_job->findLink(from, to)) {
        m_ui->errorBox(BoxKind::Error, "DoubleLink");
        return nullptr;
    }
    if (!record(UndoCode::AddLink)) {
        return nullptr;
    }
    LINK& link = m_job->addLink(from, to);
    adjustPlugsIfWanted();
    notify(EditNotice::LinkAdded);
    return &link;
}

// Removing and re-adding replaces the LINK object, so callers must use the returned pointer, not
// the one they passed in.
LINK* JobEdits::moveLinkEnd(LINK& link, PLUG& to) {
    if (refuseReadOnly()) {
        return nullptr;
    }
    if (&link.to() == &to) {
        return &link; // dropped where it was: nothing to do
    }
    // Checked before the old link goes, so a refusal leaves the job exactly as it was.
    PLUG& from = link.from();
    if (m_job->findLink(from, to)) {
        m_ui->errorBox(BoxKind::Error, "DoubleLink");
        return nullptr;
    }
    if (!record(UndoCode::MoveLink)) {
        return nullptr;
    }
    // The link keeps being what it was, only its end moves: an inactive link stays inactive.
    const bool active = link.active();
    m_job->removeLink(link);
    LINK& moved = m_job->addLink(from, to);
    moved.setActive(active);
    adjustPlugsIfWanted();
    notify(EditNotice::LinkAdded);
    return &moved;
}

bool JobEdits::deleteSelection() {
    if (refuseReadOnly()) {
        return false;
    }
    // With nothing selected, no step is recorded.
    if (m_job->selectedObjectCount() == 0 && m_job->selectedLinkCount() == 0) {
        return false;
    }
    if (!record(UndoCode::Delete)) {
        return false;
    }
    m_job->deleteSelectedObjects();
    m_job->deleteSelectedLinks();
    notify(EditNotice::SelectionDeleted);
    return true;
}

bool JobEdits::removeSelectedLinks() {
    // Removes only the selected links, even when objects are selected too, as one Delete step.
    if (refuseReadOnly() || m_job->selectedLinkCount() == 0 || !record(UndoCode::Delete)) {
        return false;
    }
    m_job->deleteSelectedLinks();
    notify(EditNotice::LinkDeleted);
    return true;
}

bool JobEdits::toggleActive() {
    // Each selected object flips its own state, so a mixed selection stays mixed, with its states
    // swapped. No notice is sent.
    if (refuseReadOnly() || m_job->selectedObjectCount() == 0 || !record(UndoCode::ToggleActive)) {
        return false;
    }
    for (const auto& object : m_job->objects()) {
        if (object->selection() != kSelectNone) {
            object->toggleActive();
        }
    }
    return true;
}

bool JobEdits::toggleBreakPoint() {
    // Only selected objects that can break are toggled, and the step is recorded only if at least
    // one such object exists.
    auto breakable = [](const auto& o) { return o->selection() != kSelectNone && o->CanBreak(); };
    const auto& objects = m_job->objects();
    if (refuseReadOnly() || std::none_of(objects.begin(), objects.end(), breakable) ||
        !record(UndoCode::ToggleBreakPoint)) {
        return false;
    }
    for (const auto& object : objects) {
        if (breakable(object)) {
            object->toggleBreakPoint();
        }
    }
    return true;
}

bool JobEdits::toggleLinkActive() {
    if (refuseReadOnly() || m_job->selectedLinkCount() == 0 || !record(UndoCode::ToggleActive)) {
        return false;
    }
    for (const auto& link : m_job->links()) {
        if (link->selected()) {
            link->setActive(!link->active());
        }
    }
    // The job is flagged as modified here explicitly, unlike the object toggles above.
    m_job->setModified();
    return true;
}

bool JobEdits::setPlugSide(PLUG& plug, int side) {
    if (refuseReadOnly()) {
        return false;
    }
    // The requested side is snapped first. A snapped side equal to the present one succeeds with
    // no step; a side that is not free fails before anything is recorded.
    const int snapped = PLUG::snapSide(side);
    if (snapped == plug.dir()) {
        return true;
    }
    if (!plug.owner().sideFree(snapped) || !record(UndoCode::ChangePlugDirection)) {
        return false;
    }
    return plug.setSide(snapped);
}

bool JobEdits::beginEdit() {
    // Redo survives until the dialog is accepted: a cancelled dialog changed nothing.
    m_editRecorded = !m_job->readOnly() &&
                     m_history.push(UndoCode::EditObject, true) == EditHistory::PushResult::Pushed;
    if (m_editRecorded) {
        notify(EditNotice::UndoPushed);
    }
    return m_editRecorded;
}

void JobEdits::endEdit(bool accepted) {
    if (!m_editRecorded) {
        return;
    }
    m_editRecorded = false;
    // Accept keeps the step, clears redo and flags the job as modified. Cancel drops the step that
    // beginEdit pushed.
    if (accepted) {
        m_history.clearRedo();
        m_job->setModified();
    } else {
        m_history.dropNewest();
    }
}

bool JobEdits::undo() {
    if (refuseReadOnly() || !m_history.undo()) {
        return false;
    }
    // Undo is refused on a read-only job as well. A successful undo sends RedoPushed and then
    // UndoDone; redo mirrors this order.
    notify(EditNotice::RedoPushed);
    notify(EditNotice::UndoDone);
    return true;
}

bool JobEdits::redo() {
    if (refuseReadOnly() || !m_history.redo()) {
        return false;
    }
    notify(EditNotice::UndoPushed);
    notify(EditNotice::RedoDone);
    return true;
}

} // namespace ravelin
