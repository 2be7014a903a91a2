#pragma once

// The job editor: one job drawn on its sheet, scrolled and zoomed, changed with mouse, keyboard,
// context menus and the frame's commands. Every change goes through JobEdits, which records the
// undo steps and refuses read-only jobs; this widget only translates input and draws.

#include "core/command_id.h"
#include "core/kind_table.h"
#include "dialogs/dialog_context.h"
#include "editor/editor_hit_test.h"
#include "editor/job_edits.h"
#include "editor/sheet_painter.h"

#include <QAbstractScrollArea>
#include <memory>

class QMenu;

namespace ravelin {

// The MIME type of the job-text clipboard format; plain text carries the same text.
inline constexpr char kJobClipboardFormat[] = "application/x-autoclipformtaskpool";

// True when kind names a row of kinds, so that its add command can create an object.
inline bool canCreate(const KindTable& kinds, KindCode kind) {
    return kinds.findByKind(kind) != nullptr;
}

class JobEditor : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class DragMode { Idle = 1, MoveObjects = 2, NewLink = 3, Band = 4, MoveLinkEnd = 5 };

    // Reads the zoom ("LastUsed"/"Zoom") and the editor settings ("Settings"/"MaxUndoLevel",
    // "LinkBoxSize", "FontSize", "AutoLink", "AutoPlugAdjust"). The job and everything the
    // context refers to must outlive the editor.
    JobEditor(TASKPOOL& job, const DialogContext& context, QWidget* parent = nullptr);
    ~JobEditor() override;

    TASKPOOL& job() const { return m_edits.job(); }
    JobEdits& edits() { return m_edits; }

    // Runs an editor command (the edit commands and the add-object commands). False for a
    // command the editor does not know, or an add command of a kind this program cannot create.
    bool command(CommandId id);
    // Whether a menu entry of the command should be enabled / checked now.
    bool commandEnabled(CommandId id);
    bool commandChecked(CommandId id) const;
    // Adds an object of kind with its top-left corner at a viewport point.
    OBJECT* addObjectAt(KindCode kind, QPoint viewportPoint);
    // Opens the current object's property dialog as one "EditObject" step. False when there is
    // no current object, its kind has no dialog yet, or the dialog was cancelled.
    bool editCurrentObject();

    int zoom() const { return m_look.scale.zoom(); }
    // Stores the zoom in "LastUsed"/"Zoom" and keeps the top-left sheet point in view.
    void setZoom(int zoom);
    // The screen resolution used for scaling (by default the widget's logical resolution).
    void setDotsPerInch(int x, int y);
    const SheetLook& look() const { return m_look; }

    // Viewport pixels <-> sheet units at the current zoom and scroll position.
    QPoint viewportPoint(SheetPoint units) const;
    SheetPoint sheetPoint(QPoint viewportPoint) const;
    Hit hitAt(QPoint viewportPoint) const;
    DragMode dragMode() const { return m_mode; }

    // The catalogue names ("UNDO" section) of the next undo / redo step; empty when none.
    QString undoName();
    QString redoName();

    // The context menu for a viewport point, after selecting what lies there as a left click
    // would. The caller shows (or, in tests, triggers) it.
    std::unique_ptr<QMenu> contextMenuAt(QPoint viewportPoint);

signals:
    // The edit notices (EditNotice codes), for the owner's panes.
    void notice(int code);
    // Something the owner shows changed: counts, selection, current object, undo texts.
    void stateChanged();
    // Shift+Tab before the first object: the focus goes back to whoever leads to the editor.
    void focusBackward();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The wheel scrolls; with Ctrl it zooms, as in most drawing programs.
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void readSettings();
    void refreshOptions();
    void applyScale();
    void updateScrollBars();
    QPoint scrollOffset() const;
    QPoint sheetPixels(QPoint viewportPoint) const;
    void changed();
    void scrollIntoView(const SheetRect& units);
    void scrollSelectionIntoView();

    // Mouse (job_editor_mouse.cpp).
    void pressObject(OBJECT& object, bool toggle);
    void releaseMove();
    void releaseLink(QPoint viewportPoint);
    void releaseBand();
    void updateCursor(QPoint viewportPoint);
    void scrollTowards(QPoint viewportPoint);
    void paintOverlay(QPainter& painter) const;

    // Keyboard and commands (job_editor_commands.cpp).
    bool keyCommand(int key, bool control);
    void moveByKeys(int dx, int dy);
    void scrollBy(Qt::Orientation orientation, int action);
    bool cutToClipboard();
    bool copyToClipboard();
    bool pasteFromClipboard();
    bool addObjectByCommand(KindCode kind);
    void selectAdded(OBJECT& added);
    void toggleJobFlag(int propertyId, bool on);

    // Context menus (job_editor_menus.cpp).
    void fillSheetMenu(QMenu& menu, QPoint viewportPoint);
    void fillObjectMenu(QMenu& menu);
    void fillLinkMenu(QMenu& menu);
    void fillPlugMenu(QMenu& menu, PLUG& plug);
    QAction* addMenuEntry(QMenu& menu, int stringId, std::string_view fallback);

    DialogContext m_context;
    JobEdits m_edits;
    SheetLook m_look;
    int m_fontSize = 130;
    int m_dpiX = 96;
    int m_dpiY = 96;
    DragMode m_mode = DragMode::Idle;
    QPoint m_dragStart;   // sheet pixels
    QPoint m_dragCurrent; // sheet pixels
    PLUG* m_dragPlug = nullptr;
    LINK* m_dragLink = nullptr;
};

} // namespace ravelin
