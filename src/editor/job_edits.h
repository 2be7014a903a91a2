#pragma once

// Every change the job editor makes to a job, without any widget: selection by click, Tab and
// rubber band; adding, moving, linking, deleting, toggling; copy and paste as job-file text;
// automatic linking and plug adjustment; undo and redo. Each changing operation refuses a
// read-only job with the warning "TaskPoolIsReadOnly" and records its undo step first. The
// widget turns mouse and keys into these calls; tests call them directly.

#include "core/kind_table.h"
#include "core/sheet_geometry.h"
#include "editor/edit_history.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ravelin {

class Catalogue;
class LINK;
class OBJECT;
class PLUG;
class TASKPOOL;
class UserInterface;

// What changed, for the owner of the editor (the administration window refreshes its panes).
enum class EditNotice {
    SelectionChanged = 100,
    ObjectAdded = 200,
    SelectionDeleted = 201,
    ObjectsMoved = 202,
    LinkAdded = 300,
    LinkDeleted = 301,
    UndoPushed = 400,
    RedoPushed = 401,
    UndoDone = 402,
    RedoDone = 403,
};

struct EditOptions {
    int maxUndoLevels = EditHistory::kDefaultMaxLevels; // "Settings"/"MaxUndoLevel"
    bool autoLink = true;                               // "Settings"/"AutoLink"
    bool autoPlugAdjust = true;                         // "Settings"/"AutoPlugAdjust"
};

inline constexpr int kKeyboardStep = 100;
inline constexpr int kKeyboardStepLarge = 600;
inline constexpr int kPasteStep = 100;
// How far right of the selected object a new object is placed.
inline constexpr int kAddObjectDistance = 400;
inline constexpr SheetPoint kAddObjectDefault{200, 200};

// The side a plug should move to so that it faces the objects it is linked with, or nullopt when
// it stays (no links, links that cancel out, or the side it has). Ties between free sides go to
// the first of 0, 90, 180, 270.
std::optional<int> adjustedPlugSide(const PLUG& plug);

class JobEdits {
public:
    // The job, the interface and the catalogue must outlive this object.
    JobEdits(TASKPOOL& job, UserInterface& ui, const Catalogue& catalogue, EditOptions options);

    TASKPOOL& job() const { return *m_job; }
    EditHistory& history() { return m_history; }
    const EditOptions& options() const { return m_options; }
    void setOptions(const EditOptions& options);
    void setNotify(std::function<void(EditNotice)> notify) { m_notify = std::move(notify); }

    // --- Selection (no undo records, nothing refused on read-only jobs) ------------------------
    // A left click: with toggle (Ctrl) a selected object is deselected and an unselected one
    // becomes current; without, an unselected object becomes the only selection and a selected
    // one becomes current.
    void clickObject(OBJECT& object, bool toggle);
    void clickLink(LINK& link, bool toggle);
    void clearSelection();
    // Every object and link, recorded as "SelectAll".
    void selectAll();
    // The objects lying completely inside area, then the links between selected objects.
    void selectInRect(const SheetRect& area);
    // Tab / Shift+Tab: the object after (before) the current one becomes the only selection; the
    // first (last) one when there is no current object. Null, with the selection unchanged, when
    // there is none (Shift+Tab then leaves the editor).
    OBJECT* selectNext();
    OBJECT* selectPrevious();

    // --- Changes --------------------------------------------------------------------------------
    // Creates an object of kind with its plugs, default name (in the catalogue's language) and a
    // unique name, at `at`, else 400 units right of the first selected object, else at 200, 200;
    // links it from the selected object when auto-linking. Null when refused or the kind is
    // unknown.
    OBJECT* addObject(KindCode kind, std::optional<SheetPoint> at = std::nullopt);
    // Moves the selection by the delta, limited so that it stays on the sheet; records
    // "MoveObjects" (merged with a directly preceding move of the same selection). Returns the
    // delta applied; nothing happens (and nothing is recorded) for a zero delta.
    SheetPoint moveSelection(int dx, int dy);
    // A new link; refuses a duplicate with the error "DoubleLink". The link is returned.
    LINK* addLink(PLUG& from, PLUG& to);
    // Moves the end of a link to another input plug ("MoveLink"); a duplicate is refused with
    // "DoubleLink" and the old link stays as it was.
    LINK* moveLinkEnd(LINK& link, PLUG& to);
    // Selected objects with their links, then selected links ("Delete").
    bool deleteSelection();
    // Only the selected links, from the link menu ("Delete").
    bool removeSelectedLinks();
    // Copy then delete as one "Cut" step; the job text for the clipboard, nullopt when refused.
    std::optional<std::string> cut();
    // The selected objects and the links among them as job-file text; resets the paste offset.
    // nullopt when nothing is selected or the text could not be made (shown).
    std::optional<std::string> copy();
    // Adds the objects of job-file text selected, renamed where names clash, moved by the paste
    // offset, which then grows by kPasteStep. False when refused or the text holds no job.
    bool paste(std::string_view jobText);
    // Active / break point of the selected objects, active of the selected links.
    bool toggleActive();
    bool toggleBreakPoint();
    bool toggleLinkActive();
    // The plug menu: the side when no other plug of the object holds it ("ChangePlugDirection").
    bool setPlugSide(PLUG& plug, int side);
    // Automatic plug adjustment over every plug of the job (no undo record of its own).
    void adjustPlugs();
    // An object's property dialog: begin records "EditObject"; end(true) marks the job modified,
    // end(false) takes the record back. begin is false, without a box, on a read-only job (the
    // dialog then opens with OK disabled) or when the record could not be made.
    bool beginEdit();
    void endEdit(bool accepted);

    // Refused on a read-only job; false also when there is nothing to undo / redo. Every object
    // and link of the job is replaced: pointers into the job become invalid.
    bool undo();
    bool redo();

private:
    bool refuseReadOnly() const;
    void notify(EditNotice notice) const;
    // Pushes an undo record; false (after the "AllocMemory" box) when it could not be made.
    bool record(UndoCode code, bool keepRedo = false);
    void adjustPlugsIfWanted();
    void linkNewObject(OBJECT& anchor, OBJECT& object);
    // The selected objects and exactly the links among them as job text; nullopt after a box.
    std::optional<std::string> selectionText();
    void clearAllSelection();
    OBJECT* selectOnly(OBJECT& object);

    TASKPOOL* m_job;
    UserInterface* m_ui;
    const Catalogue* m_catalogue;
    EditOptions m_options;
    EditHistory m_history;
    int m_pasteOffset = kPasteStep;
    bool m_editRecorded = false;
    std::function<void(EditNotice)> m_notify;
};

} // namespace ravelin
