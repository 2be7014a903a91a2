// The editor's mouse: what a press hits decides the drag, the release finishes it.

#include "core/taskpool.h"
#include "editor/job_editor.h"
#include "editor/plug_geometry.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace ravelin {

namespace {

// Where a new or moved link would be dropped, where it is drawn from, and where it is grabbed.
constexpr Qt::CursorShape kCursorDropLink = Qt::DragLinkCursor;
constexpr Qt::CursorShape kCursorCreateLink = Qt::CrossCursor;
constexpr Qt::CursorShape kCursorMoveLink = Qt::PointingHandCursor;

bool controlHeld(const QInputEvent* event) {
    return event->modifiers().testFlag(Qt::ControlModifier);
}

} // namespace

// Any button takes the focus so the keyboard works after a click. Only a left press from Idle
// starts anything. Empty sheet clears the selection and starts a band; an object is selected and a
// move starts; a link is only selected; an output plug starts a new link; an input plug picks up
// the end of the link that reaches it.
void JobEditor::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton || m_mode != DragMode::Idle) {
        return;
    }
    refreshOptions();
    const QPoint at = event->position().toPoint();
    const Hit hit = hitAt(at);
    // Both drag points start at the press point, in sheet pixels. The release handlers and the
    // overlay compare them later.
    m_dragStart = m_dragCurrent = sheetPixels(at);
    switch (hit.kind) {
    case HitKind::Sheet:
        m_edits.clearSelection();
        m_mode = DragMode::Band;
        break;
    case HitKind::Object:
        m_edits.clickObject(*hit.object, controlHeld(event));
        m_mode = DragMode::MoveObjects;
        break;
    case HitKind::Link:
        m_edits.clickLink(*hit.link, controlHeld(event));
        break;
    case HitKind::OutputPlug:
        m_dragPlug = hit.plug;
        m_mode = DragMode::NewLink;
        break;
    case HitKind::InputPlug:
        // An input plug that no link reaches starts no drag. The link's start plug is kept so that
        // the overlay can draw from it.
        if (LINK* link = job().findLinkTo(*hit.plug)) {
            m_dragLink = link;
            m_dragPlug = &link->from();
            m_mode = DragMode::MoveLinkEnd;
        }
        break;
    }
    changed();
}

// The cursor follows the mouse even when idle. During a drag, the view scrolls at the edges and
// the overlay is repainted.
void JobEditor::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    updateCursor(at);
    if (m_mode != DragMode::Idle) {
        scrollTowards(at);
        m_dragCurrent = sheetPixels(at);
        viewport()->update();
    }
}

// A drag that leaves the window brings the sheet beyond its edge into view, by as far as the
// mouse went past the edge: the sheet is far larger than any window.
void JobEditor::scrollTowards(QPoint viewportPoint) {
    const QRect area = viewport()->rect();
    const auto overshoot = [](int position, int low, int high) {
        // Example: with a viewport whose x runs from 0 to 499 (QRect::right() is left + width -
        // 1), the mouse at x = 530 gives dx = 31, at x = -12 gives -12, and anywhere inside gives
        // 0.
        return position < low ? position - low : position > high ? position - high : 0;
    };
    const int dx = overshoot(viewportPoint.x(), area.left(), area.right());
    const int dy = overshoot(viewportPoint.y(), area.top(), area.bottom());
    // QScrollBar::setValue clamps to the bar's range, so pulling past the end of the scrollable
    // area scrolls no further.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

void JobEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_mode == DragMode::Idle) {
        return;
    }
    const QPoint at = event->position().toPoint();
    const DragMode mode = m_mode;
    // The mode is reset before the release work, so anything that work triggers sees an idle
    // editor.
    m_mode = DragMode::Idle;
    m_dragCurrent = sheetPixels(at);
    switch (mode) {
    case DragMode::MoveObjects:
        releaseMove();
        break;
    case DragMode::NewLink:
    case DragMode::MoveLinkEnd:
        releaseLink(at);
        break;
    case DragMode::Band:
        releaseBand();
        break;
    case DragMode::Idle:
        break;
    }
    // The drag pointers are cleared on every release, whatever the mode was.
    m_dragPlug = nullptr;
    m_dragLink = nullptr;
    updateCursor(at);
    changed();
}

void JobEditor::releaseMove() {
    // The pixel delta is converted to sheet units at the current scale. A drag that converts to 0
    // units both ways is no move and records no undo step.
    const QPoint delta = m_dragCurrent - m_dragStart;
    const int dx = m_look.scale.toUnitsX(delta.x());
    const int dy = m_look.scale.toUnitsY(delta.y());
    if (dx == 0 && dy == 0) {
        return;
    }
    m_edits.moveSelection(dx, dy);
    scrollSelectionIntoView();
}

void JobEditor::releaseLink(QPoint viewportPoint) {
    const Hit hit = hitAt(viewportPoint);
    // A release over anything but an input plug cancels with a beep, for new links and moved ends
    // alike.
    if (hit.kind != HitKind::InputPlug) {
        QApplication::beep();
        return;
    }
    // With no dragged link, this is a new link from the output plug; otherwise the existing link's
    // end is moved to the plug under the mouse.
    if (m_dragLink == nullptr) {
        m_edits.addLink(*m_dragPlug, *hit.plug);
    } else if (&m_dragLink->to() != hit.plug) { // dropped back where it was: nothing to do
        m_edits.moveLinkEnd(*m_dragLink, *hit.plug);
    }
}

void JobEditor::releaseBand() {
    // normalized() makes a band dragged up or left still give a proper top-left and bottom-right.
    // Both corners are converted to sheet units for selectInRect.
    const QRect band = QRect(m_dragStart, m_dragCurrent).normalized();
    const SheetPoint topLeft = m_look.scale.toUnits(SheetPoint{band.left(), band.top()});
    const SheetPoint bottomRight = m_look.scale.toUnits(SheetPoint{band.right(), band.bottom()});
    m_edits.selectInRect(SheetRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
}

void JobEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton &&
        hitAt(event->position().toPoint()).kind == HitKind::Object) {
        // Resetting to Idle makes the release that follows the double click do nothing, so the
        // click does not also end as a move.
        m_mode = DragMode::Idle;
        editCurrentObject();
    }
}

// A menu opened from the keyboard appears at the current object's top-left corner, or at (10, 10)
// when there is no current object. changed() is sent before the modal exec, because contextMenuAt
// may have changed the selection, and again after it, because an entry may have edited the job.
void JobEditor::contextMenuEvent(QContextMenuEvent* event) {
    QPoint at = event->pos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const OBJECT* current = job().currentObject();
        at = current ? viewportPoint({current->rect().left, current->rect().top}) : QPoint(10, 10);
    }
    std::unique_ptr<QMenu> menu = contextMenuAt(at);
    changed();
    menu->exec(viewport()->mapToGlobal(at));
    changed();
}

// While a band or a move is under way, the cursor is left as it is.
void JobEditor::updateCursor(QPoint viewportPoint) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    const HitKind hit = hitAt(viewportPoint).kind;
    switch (m_mode) {
    case DragMode::Idle:
        shape = hit == HitKind::Object       ? Qt::SizeAllCursor
                : hit == HitKind::Link       ? Qt::UpArrowCursor
                : hit == HitKind::InputPlug  ? kCursorMoveLink
                : hit == HitKind::OutputPlug ? kCursorCreateLink
                                             : Qt::ArrowCursor;
        break;
    case DragMode::NewLink:
        shape = hit == HitKind::InputPlug ? kCursorDropLink : kCursorCreateLink;
        break;
    case DragMode::MoveLinkEnd:
        shape = hit == HitKind::InputPlug ? kCursorDropLink : kCursorMoveLink;
        break;
    default:
        return;
    }
    viewport()->setCursor(shape);
}

// Draws only the drag feedback, in sheet pixels like the drag points: the dotted band, dashed
// outlines of the selected objects shifted by the drag, or a dashed line from the dragged plug's
// attach point to the mouse.
void JobEditor::paintOverlay(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    switch (m_mode) {
    case DragMode::Band:
        painter.setPen(QPen(QColor(0, 84, 166), 1, Qt::DotLine));
        painter.drawRect(QRect(m_dragStart, m_dragCurrent).normalized());
        break;
    case DragMode::MoveObjects: {
        const QPoint delta = m_dragCurrent - m_dragStart;
        // No outlines are drawn until the mouse has actually moved.
        if (delta.isNull()) {
            break;
        }
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        for (const auto& object : job().objects()) {
            if (object->selection() != kSelectNone) {
                const SheetRect r = m_look.scale.toPixels(object->rect());
                painter.drawRect(QRect(r.left, r.top, r.width(), r.height()).translated(delta));
            }
        }
        break;
    }
    case DragMode::NewLink:
    case DragMode::MoveLinkEnd: {
        const SheetPoint from = plugAttachPoint(*m_dragPlug, m_look.linkBoxSize);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Qt::black, 1.5, Qt::DashLine));
        painter.drawLine(QPoint(m_look.scale.toPixelsX(from.x), m_look.scale.toPixelsY(from.y)),
                         m_dragCurrent);
        break;
    }
    case DragMode::Idle:
        break;
    }
}

} // namespace ravelin
