// The editor's keyboard and the commands that reach it from menus, tool bar and context menus.

#include "core/kind_table.h"
#include "core/taskpool.h"
#include "core/user_interface.h"
#include "dialogs/property_dialogs.h"
#include "editor/job_editor.h"
#include "shell/icons.h"
#include "shell/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <array>

namespace ravelin {

using namespace editorcommand;

namespace {

struct AddCommand {
    int command;
    KindCode kind;
    std::string_view picture; // also for kinds this program cannot create yet
};

// In the tool bar's order.
constexpr std::array<AddCommand, 21> kAddCommands{{
    {108, KindCode::Immediate, "EventImmediate"},
    {107, KindCode::Timer, "EventTimer"},
    {119, KindCode::Condition, ""},
    {120, KindCode::Stop, "FlowCtlStop"},
    {109, KindCode::Run, "ActionRun"},
    {135, KindCode::ServiceControl, "ActionServiceControl"},
    {110, KindCode::CopyFiles, "ActionCopyFiles"},
    {111, KindCode::DeleteFiles, "ActionDeleteFiles"},
    {112, KindCode::RenameFiles, "ActionRenameFiles"},
    {128, KindCode::ReadFile, "ActionReadFile"},
    {133, KindCode::WriteFile, "ActionWriteFile"},
    {113, KindCode::SendMail, "ActionSendMail"},
    {138, KindCode::ReceiveMail, "ActionReceiveMail"},
    {148, KindCode::HttpRequest, "ActionHttpRequest"},
    {114, KindCode::Odbc, "ActionOdbc"},
    {147, KindCode::Xml, "ActionXml"},
    {115, KindCode::Popup, "ActionPopup"},
    {116, KindCode::WriteLog, "ActionWriteLog"},
    {117, KindCode::Wait, "ActionWait"},
    {137, KindCode::Assign, "ActionAssign"},
    {118, KindCode::Boot, "ActionBoot"},
}};

QIcon diamondIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 1.5));
    painter.setBrush(QColor(255, 255, 0));
    painter.drawPolygon(QPolygonF{{16, 2}, {30, 16}, {16, 30}, {2, 16}});
    return QIcon(pixmap);
}

void putOnClipboard(const std::string& text) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kJobClipboardFormat),
                  QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    data->setText(toQString(text));
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

std::optional<KindCode> kindOfAddCommand(int command) {
    for (const AddCommand& entry : kAddCommands) {
        if (entry.command == command) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

const std::vector<int>& addObjectCommands() {
    static const std::vector<int> commands = [] {
        std::vector<int> list;
        for (const AddCommand& entry : kAddCommands) {
            list.push_back(entry.command);
        }
        return list;
    }();
    return commands;
}

QIcon addObjectIcon(int command) {
    for (const AddCommand& entry : kAddCommands) {
        if (entry.command == command) {
            return entry.kind == KindCode::Condition ? diamondIcon()
                                                     : icons::kindPicture(entry.picture);
        }
    }
    return {};
}

bool JobEditor::command(int id) {
    refreshOptions();
    switch (id) {
    case kCut:
        cutToClipboard();
        break;
    case kCopy:
        copyToClipboard();
        break;
    case kPaste:
        pasteFromClipboard();
        break;
    case kZoomIn:
        setZoom(zoomedIn(zoom()));
        break;
    case kZoomOut:
        setZoom(zoomedOut(zoom()));
        break;
    case kDelete:
        m_edits.deleteSelection();
        break;
    case kSelectAll:
        m_edits.selectAll();
        break;
    case kUndo:
        m_edits.undo();
        break;
    case kRedo:
        m_edits.redo();
        break;
    case kReadOnly:
        toggleJobFlag(TASKPOOL::kPropReadOnly, !job().readOnly());
        break;
    case kDemo:
        toggleJobFlag(TASKPOOL::kPropDemo, !job().demo());
        break;
    default:
        if (const std::optional<KindCode> kind = kindOfAddCommand(id);
            !kind || !addObjectByCommand(*kind)) {
            return false;
        }
        break;
    }
    changed();
    return true;
}

bool JobEditor::commandEnabled(int id) {
    switch (id) {
    case kCut:
    case kCopy:
    case kDelete:
        return job().selectedObjectCount() > 0 || (id == kDelete && job().selectedLinkCount() > 0);
    case kPaste: {
        const QMimeData* held = QGuiApplication::clipboard()->mimeData();
        return held != nullptr && held->hasFormat(QString::fromLatin1(kJobClipboardFormat));
    }
    case kZoomIn:
        return zoom() < kMaxZoom;
    case kZoomOut:
        return zoom() > kMinZoom;
    case kUndo:
        return m_edits.history().undoCount() > 0;
    case kRedo:
        return m_edits.history().redoCount() > 0;
    case kSelectAll:
    case kReadOnly:
    case kDemo:
        return true;
    default:
        return canCreate(job().kinds(), kindOfAddCommand(id));
    }
}

bool JobEditor::commandChecked(int id) const {
    return (id == kReadOnly && job().readOnly()) || (id == kDemo && job().demo());
}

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
    scrollIntoView(added.rect());
}

// The read-only mark is how a job is unlocked, so it is never refused; the demo mark is an
// ordinary change.
void JobEditor::toggleJobFlag(int propertyId, bool on) {
    if (propertyId != TASKPOOL::kPropReadOnly && job().readOnly()) {
        m_context.ui.errorBox(BoxKind::Warning, "TaskPoolIsReadOnly");
        return;
    }
    job().SetProperty(propertyId, on ? "1" : "0");
    job().setModified();
}

bool JobEditor::editCurrentObject() {
    OBJECT* object = job().currentObject();
    const PropertyDialogs& dialogs = standardPropertyDialogs();
    if (object == nullptr || !dialogs.has(object->kind().kind)) {
        return false;
    }
    m_edits.beginEdit();
    const bool accepted = dialogs.open(this, *object, m_context);
    m_edits.endEdit(accepted);
    changed();
    return accepted;
}

bool JobEditor::copyToClipboard() {
    const auto text = m_edits.copy();
    if (text) {
        putOnClipboard(*text);
    }
    return text.has_value();
}

bool JobEditor::cutToClipboard() {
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
    const QByteArray bytes = held->data(format);
    if (!m_edits.paste(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        return false;
    }
    scrollSelectionIntoView();
    return true;
}

// Tab belongs to the sheet (it walks the objects), not to the focus chain.
bool JobEditor::focusNextPrevChild(bool /*next*/) {
    return false;
}

void JobEditor::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y();
    if (!event->modifiers().testFlag(Qt::ControlModifier) || steps == 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    command(steps > 0 ? editorcommand::kZoomIn : editorcommand::kZoomOut);
    event->accept();
}

void JobEditor::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool control = modifiers == Qt::ControlModifier;
    const bool backward = event->key() == Qt::Key_Backtab ||
                          (event->key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier);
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
    const int step = control ? kKeyboardStepLarge : kKeyboardStep;
    const Qt::Orientation pageDirection = control ? Qt::Horizontal : Qt::Vertical;
    QScrollBar* homeEnd = control ? horizontalScrollBar() : verticalScrollBar();
    switch (key) {
    case Qt::Key_Tab:
        if (!control && m_edits.selectNext() != nullptr) {
            scrollSelectionIntoView();
        }
        return !control;
    case Qt::Key_Backtab:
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
        command(key == Qt::Key_C ? kCopy : key == Qt::Key_V ? kPaste : kCut);
        return true;
    default:
        return false;
    }
}

void JobEditor::moveByKeys(int dx, int dy) {
    if (job().selectedObjectCount() == 0) {
        return;
    }
    m_edits.moveSelection(dx, dy);
    scrollSelectionIntoView();
}

void JobEditor::scrollBy(Qt::Orientation orientation, int action) {
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    bar->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
}

} // namespace ravelin
