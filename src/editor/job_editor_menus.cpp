// The editor's context menus: one for the sheet, the objects, the links and a plug.

#include "core/kind_table.h"
#include "core/taskpool.h"
#include "dialogs/gui_kinds.h"
#include "editor/job_editor.h"
#include "widgets/icons.h"
#include "widgets/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <array>

namespace ravelin {

using enum CommandId;

namespace {

// Catalogue string ids for menu texts that have no command; each one is passed to resourceText
// together with a fallback text.
constexpr int kActiveText = 14050;
constexpr int kBreakPointText = 14051;
constexpr int kPropertiesText = 14052;
constexpr int kRemoveLinkText = 14053;

// One plug-side entry: the side value compared with PLUG::dir(), its catalogue string id, and its
// fallback text.
struct SideEntry {
    int side;
    int text;
    const char* german;
};
// This order is the order of the entries in the plug menu.
constexpr std::array<SideEntry, 4> kSides{{{kSideEast, 14054, "Rechts"},
                                           {kSideNorth, 14055, "Oben"},
                                           {kSideWest, 14056, "Links"},
                                           {kSideSouth, 14057, "Unten"}}};

} // namespace

QAction* JobEditor::addMenuEntry(QMenu& menu, int stringId, std::string_view fallback) {
    return menu.addAction(resourceText(m_context.catalogue, stringId, fallback));
}

// The menu is parented to the editor and also owned by the returned pointer, so it is destroyed
// when the caller drops it. Ctrl is read from the application state because there is no event at
// hand.
std::unique_ptr<QMenu> JobEditor::contextMenuAt(QPoint viewportPoint) {
    refreshOptions();
    auto menu = std::make_unique<QMenu>(this);
    const Hit hit = hitAt(viewportPoint);
    const bool control = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    switch (hit.kind) {
    case HitKind::Sheet:
        // A click on empty sheet clears the selection, as a left press would.
        m_edits.clearSelection();
        fillSheetMenu(*menu, viewportPoint);
        break;
    case HitKind::Object:
        m_edits.clickObject(*hit.object, control);
        fillObjectMenu(*menu);
        break;
    case HitKind::Link:
        m_edits.clickLink(*hit.link, control);
        fillLinkMenu(*menu);
        break;
    // Plug hits leave the selection as it is; the plug menu acts on that one plug only.
    case HitKind::InputPlug:
    case HitKind::OutputPlug:
        fillPlugMenu(*menu, *hit.plug);
        break;
    }
    // Repaints because the selection may have changed.
    viewport()->update();
    return menu;
}

// Adds one entry per standard GUI kind. A kind missing from this job's table keeps its entry,
// disabled and with an empty fallback text. The click point is captured so that the object lands
// where the menu was opened.
void JobEditor::fillSheetMenu(QMenu& menu, QPoint viewportPoint) {
    QAction* paste = addMenuEntry(menu, menuEntryString(Paste), "Einf\xFCgen");
    paste->setEnabled(commandEnabled(Paste));
    connect(paste, &QAction::triggered, this, [this] { command(Paste); });
    menu.addSeparator();
    for (const GuiKindInfo& gui : standardGuiKinds()) {
        const KindInfo* info = job().kinds().findByKind(gui.kind);
        QAction* add = addMenuEntry(menu, menuEntryString(gui.addCommand),
                                    info ? info->defaultName : std::string_view());
        add->setIcon(icons::picture(gui.picture));
        add->setEnabled(info != nullptr);
        connect(add, &QAction::triggered, this,
                [this, kind = gui.kind, viewportPoint] { addObjectAt(kind, viewportPoint); });
    }
}

void JobEditor::fillObjectMenu(QMenu& menu) {
    const OBJECT* first = job().currentObject();
    if (first == nullptr) {
        first = job().firstSelectedObject();
    }
    // The current object, or else the first selected one, decides the checked states. Break Point
    // is enabled only when every selected object can break; for example, two selected objects
    // where one cannot break leave it disabled.
    bool canBreak = first != nullptr;
    for (const auto& object : job().objects()) {
        if (object->selection() != kSelectNone && !object->CanBreak()) {
            canBreak = false;
        }
    }
    QAction* active = addMenuEntry(menu, kActiveText, "Aktiv");
    active->setCheckable(true);
    active->setChecked(first != nullptr && first->active());
    active->setEnabled(first != nullptr);
    connect(active, &QAction::triggered, this, [this] {
        m_edits.toggleActive();
        changed();
    });
    QAction* breakPoint = addMenuEntry(menu, kBreakPointText, "Haltepunkt");
    breakPoint->setCheckable(true);
    breakPoint->setChecked(first != nullptr && first->breakPoint());
    breakPoint->setEnabled(canBreak);
    connect(breakPoint, &QAction::triggered, this, [this] {
        m_edits.toggleBreakPoint();
        changed();
    });
    menu.addSeparator();
    // Cut, Copy and Delete run through command(), so they behave exactly as the frame's entries
    // do, including the changed() notice.
    for (const auto& [id, german] : {std::pair{Cut, "Ausschneiden"}, std::pair{Copy, "Kopieren"},
                                     std::pair{Delete, "L\xF6schen"}}) {
        QAction* entry = addMenuEntry(menu, menuEntryString(id), german);
        entry->setEnabled(first != nullptr);
        connect(entry, &QAction::triggered, this, [this, id = id] { command(id); });
    }
    menu.addSeparator();
    QAction* properties = addMenuEntry(menu, kPropertiesText, "Eigenschaften...");
    // Needs exactly one selected object whose kind has a property dialog. editCurrentObject then
    // opens the dialog of the current object.
    properties->setEnabled(first != nullptr && job().selectedObjectCount() == 1 &&
                           hasPropertyDialog(first->kind().kind));
    connect(properties, &QAction::triggered, this, [this] { editCurrentObject(); });
}

void JobEditor::fillLinkMenu(QMenu& menu) {
    // The first selected link in job order stands for all selected links in the Active check. The
    // toggle then flips each selected link separately.
    const LINK* first = nullptr;
    for (const auto& link : job().links()) {
        if (link->selected()) {
            first = link.get();
            break;
        }
    }
    QAction* active = addMenuEntry(menu, kActiveText, "Aktiv");
    active->setCheckable(true);
    active->setChecked(first != nullptr && first->active());
    active->setEnabled(first != nullptr);
    connect(active, &QAction::triggered, this, [this] {
        m_edits.toggleLinkActive();
        changed();
    });
    QAction* remove = addMenuEntry(menu, kRemoveLinkText, "Entfernen");
    remove->setEnabled(first != nullptr);
    connect(remove, &QAction::triggered, this, [this] {
        m_edits.removeSelectedLinks();
        changed();
    });
}

void JobEditor::fillPlugMenu(QMenu& menu, PLUG& plug) {
    // The plug's present side is checked. Any other side is enabled only when the owning object
    // has that side free.
    for (const SideEntry& entry : kSides) {
        QAction* side = addMenuEntry(menu, entry.text, entry.german);
        side->setCheckable(true);
        side->setChecked(plug.dir() == entry.side);
        side->setEnabled(plug.dir() == entry.side || plug.owner().sideFree(entry.side));
        connect(side, &QAction::triggered, this, [this, &plug, target = entry.side] {
            // setPlugSide snaps the side and treats the present side as success, without recording
            // a step.
            m_edits.setPlugSide(plug, target);
            changed();
        });
    }
}

} // namespace ravelin
