// The editor's keyboard and the commands that reach it from menus, tool bar and context menus.

#include "core/kind_table.h"
#include "core/taskpool.h"
#include "core/user_interface.h"
#include "dialogs/gui_kinds.h"
#include "editor/job_editor.h"
#include "widgets/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>

namespace ravelin {

using enum CommandId;

namespace {

// Puts the text on the clipboard in two forms: raw bytes under the job format, which paste and the
// Paste check look for, and plain text for other programs. QClipboard takes ownership of the
// QMimeData, so it is not deleted here.
void putOnClipboard(const std::string& text) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kJobClipboardFormat),
                  QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    data->setText(toQString(text));
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

// Every known command counts as handled and is followed by changed(), even when its edit was
// refused or had nothing to do. Only the default branch can return false, and it then sends no
// changed().
bool JobEditor::command(CommandId id) {
    refreshOptions();
    switch (id) {
    case Cut:
        cutToClipboard();
        break;
    case Copy:
        copyToClipboard();
        break;
    case Paste:
        pasteFromClipboard();
        break;
    case ZoomIn:
        setZoom(zoomedIn(zoom()));
        break;
    case ZoomOut:
        setZoom(zoomedOut(zoom()));
        break;
    case Delete:
        m_edits.deleteSelection();
        break;
    case SelectAll:
        m_edits.selectAll();
        break;
    case Undo:
        m_edits.undo();
        break;
    case Redo:
        m_edits.redo();
        break;
    case ReadOnly:
        // Both marks flip from their present value. ReadOnly does not go through JobEdits, because
        // JobEdits refuses every change to a read-only job and unlocking would then be impossible.
        toggleJobFlag(TASKPOOL::kPropReadOnly, !job().readOnly());
        break;
    case Demo:
        toggleJobFlag(TASKPOOL::kPropDemo, !job().demo());
        break;
    // Any other id is tried as an add-object command. A null GuiKindInfo means the editor does not
    // know the command; a known GUI kind missing from this job's kind table also gives false.
    default:
        if (const GuiKindInfo* added = findGuiKindByCommand(id);
            added == nullptr || !addObjectByCommand(added->kind)) {
            return false;
        }
        break;
    }
    changed();
    return true;
}

bool JobEditor::commandEnabled(CommandId id) {
    switch (id) {
    case Cut:
    case Copy:
    case Delete:
        // Cut and Copy need a selected object, while Delete also accepts selected links alone. For
        // example, with 0 objects and 2 links selected, only Delete is enabled.
        return job().selectedObjectCount() > 0 || (id == Delete && job().selectedLinkCount() > 0);
    case Paste: {
        const QMimeData* held = QGuiApplication::clipboard()->mimeData();
        // Only the job format counts, the same test pasteFromClipboard makes. Plain text alone on
        // the clipboard leaves Paste disabled.
        return held != nullptr && held->hasFormat(QString::fromLatin1(kJobClipboardFormat));
    }
    case ZoomIn:
        return zoom() < kMaxZoom;
    case ZoomOut:
        return zoom() > kMinZoom;
    case Undo:
        return m_edits.history().undoCount() > 0;
    case Redo:
        return m_edits.history().redoCount() > 0;
    case SelectAll:
    case ReadOnly:
    case Demo:
        return true;
    default: {
        const GuiKindInfo* added = findGuiKindByCommand(id);
        // An add command is enabled only when its kind has a row in this job's kind table, the
        // same test addObjectByCommand and addObjectAt make before adding.
        return added != nullptr && canCreate(job().kinds(), added->kind);
    }
    }
}

bool JobEditor::commandChecked(CommandId id) const {
    return (id == ReadOnly && job().readOnly()) || (id == Demo && job().demo());
}

// Returns true as soon as the kind is known, even if JobEdits then refuses the add (read-only job,
// failed undo step), so command() treats the command as handled. With no position given, JobEdits
// places the object beside the first selected one.
bool JobEditor::addObjectByCommand(KindCode kind) {
    if (job().kinds().findByKind(kind) == nullptr) {
        return false;
    }
    if (OBJECT* added = m_edits.addObject(kind)) {
        selectAdded(*added);
    }
    return true;
}

OBJECT* JobEditor::addObjectAt(KindCode kind, QPoint viewportPoint) {
    refreshOptions();
    // An unknown kind gives nullptr without reaching JobEdits, yet changed() is still sent. The
    // viewport point is converted to sheet units, so the result depends on the current zoom and
    // scroll position.
    OBJECT* added = job().kinds().findByKind(kind) == nullptr
                        ? nullptr
                        : m_edits.addObject(kind, sheetPoint(viewportPoint));
    if (added != nullptr) {
        selectAdded(*added);
    }
    changed();
    return added;
}

// The new object becomes the only selection, so that the next one is placed beside it and
// linked from it: a flow is built by adding its objects in order.
void JobEditor::selectAdded(OBJECT& added) {
    m_edits.clickObject(added, false);
    // The rectangle is in sheet units; the new object may have been placed outside the visible
    // part of the sheet.
    scrollIntoView(added.rect());
}

// The read-only mark is how a job is unlocked, so it is never refused; the demo mark is an
// ordinary change.
void JobEditor::toggleJobFlag(int propertyId, bool on) {
    // Any property other than the read-only mark is refused on a read-only job, with the same
    // warning that JobEdits shows.
    if (propertyId != TASKPOOL::kPropReadOnly && job().readOnly()) {
        m_context.ui.errorBox(BoxKind::Warning, "TaskPoolIsReadOnly");
        return;
    }
    // The mark is stored as the property text "1" or "0". No undo step is recorded for either
    // mark; the job is only flagged as modified.
    job().SetProperty(propertyId, on ? "1" : "0");
    job().setModified();
}

bool JobEditor::editCurrentObject() {
    OBJECT* object = job().currentObject();
    if (object == nullptr || !hasPropertyDialog(object->kind().kind)) {
        return false;
    }
    // The step is opened before the dialog and closed after it. On accept, endEdit keeps the
    // EditObject step and drops redo; on cancel, it removes the step. On a read-only job,
    // beginEdit records nothing and endEdit then does nothing.
    m_edits.beginEdit();
    const bool accepted = openPropertyDialog(this, *object, m_context);
    m_edits.endEdit(accepted);
    changed();
    return accepted;
}

bool JobEditor::copyToClipboard() {
    // When JobEdits yields no text, the clipboard keeps its previous content and false is
    // returned.
    const auto text = m_edits.copy();
    if (text) {
        putOnClipboard(*text);
    }
    return text.has_value();
}

bool JobEditor::cutToClipboard() {
    // The cut itself is recorded and applied by JobEdits; only the resulting text is handled here.
    const auto text = m_edits.cut();
    if (text) {
        putOnClipboard(*text);
    }
    return text.has_value();
}

bool JobEditor::pasteFromClipboard() {
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    const QString format = QString::fromLatin1(kJobClipboardFormat);
    if (held == nullptr || !held->hasFormat(format)) {
        return false;
    }
    // The raw bytes of the job format are passed on, not the plain-text copy. If paste fails, the
    // view is not scrolled.
    const QByteArray bytes = held->data(format);
    if (!m_edits.paste(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        return false;
    }
    // Brings whatever the paste left selected into view.
    scrollSelectionIntoView();
    return true;
}

// Tab belongs to the sheet (it walks the objects), not to the focus chain.
bool JobEditor::focusNextPrevChild(bool /*next*/) {
    // Returning false keeps Tab and Shift+Tab as key presses for keyPressEvent. The editor is left
    // backwards only through focusBackward.
    return false;
}

void JobEditor::wheelEvent(QWheelEvent* event) {
    // angleDelta is in eighths of a degree, usually 120 per notch. Only its sign is used, so each
    // event zooms by exactly one step whatever its size.
    const int steps = event->angleDelta().y();
    // Without Ctrl, or for a purely horizontal wheel (y delta 0), the base class scrolls as usual.
    if (!event->modifiers().testFlag(Qt::ControlModifier) || steps == 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    command(steps > 0 ? ZoomIn : ZoomOut);
    event->accept();
}

void JobEditor::keyPressEvent(QKeyEvent* event) {
    // Only Ctrl, Shift and Alt are kept. Other modifiers, such as the keypad flag, are masked out
    // so that number-pad keys still match the plain cases.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool control = modifiers == Qt::ControlModifier;
    // Shift+Tab usually arrives as Key_Backtab, but Key_Tab with Shift is accepted too. Both take
    // the backward walk whatever other modifiers are held.
    const bool backward = event->key() == Qt::Key_Backtab ||
                          (event->key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier);
    // Any other combination, such as Ctrl+Shift+C or Alt+Left, is never handled here and goes to
    // the base class.
    const bool handled =
        backward ? keyCommand(Qt::Key_Backtab, false)
                 : (modifiers == Qt::NoModifier || control) && keyCommand(event->key(), control);
    if (handled) {
        event->accept();
        changed();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool JobEditor::keyCommand(int key, bool control) {
    refreshOptions();
    // Ctrl changes several keys: arrows move by the large step, Page Up/Down scroll horizontally
    // instead of vertically, and Home/End jump to the horizontal ends.
    const int step = control ? kKeyboardStepLarge : kKeyboardStep;
    const Qt::Orientation pageDirection = control ? Qt::Horizontal : Qt::Vertical;
    QScrollBar* homeEnd = control ? horizontalScrollBar() : verticalScrollBar();
    switch (key) {
    case Qt::Key_Tab:
        // Plain Tab counts as handled even when selectNext finds nothing. Ctrl+Tab is left to the
        // base class.
        if (!control && m_edits.selectNext() != nullptr) {
            scrollSelectionIntoView();
        }
        return !control;
    case Qt::Key_Backtab:
        // When there is no previous object, the focus is handed back through focusBackward instead
        // of staying in the sheet.
        if (m_edits.selectPrevious() != nullptr) {
            scrollSelectionIntoView();
        } else {
            emit focusBackward();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        editCurrentObject();
        return !control;
    case Qt::Key_PageUp:
        scrollBy(pageDirection, QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_PageDown:
        scrollBy(pageDirection, QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Home:
        homeEnd->setValue(homeEnd->minimum());
        return true;
    case Qt::Key_End:
        homeEnd->setValue(homeEnd->maximum());
        return true;
    case Qt::Key_Left:
        // Steps are in sheet units. Arrow keys are consumed even when no object is selected and
        // nothing moves.
        moveByKeys(-step, 0);
        return true;
    case Qt::Key_Right:
        moveByKeys(step, 0);
        return true;
    case Qt::Key_Up:
        moveByKeys(0, -step);
        return true;
    case Qt::Key_Down:
        moveByKeys(0, step);
        return true;
    case Qt::Key_Delete:
        // Ctrl+Delete is left to the base class.
        if (control) {
            return false;
        }
        m_edits.deleteSelection();
        return true;
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
        if (!control) {
            return false;
        }
        // These go through command() so that they get the same option refresh and notices as the
        // menu entries.
        command(key == Qt::Key_C ? Copy : key == Qt::Key_V ? Paste : Cut);
        return true;
    default:
        return false;
    }
}

void JobEditor::moveByKeys(int dx, int dy) {
    // Only selected objects move; selected links alone make the arrow keys do nothing. JobEdits
    // clamps the step at the sheet edges.
    if (job().selectedObjectCount() == 0) {
        return;
    }
    m_edits.moveSelection(dx, dy);
    scrollSelectionIntoView();
}

void JobEditor::scrollBy(Qt::Orientation orientation, int action) {
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // The int is one of QAbstractSlider's SliderAction values, so the bar moves by its own page
    // step.
    bar->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
}

} // namespace ravelin
