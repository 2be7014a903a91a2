/*
 * Scrollable view of a job's sheet. It converts between viewport points, sheet pixels and sheet
 * units, paints the sheet, and hands hit tests and edits to its members. The scale comes from the
 * zoom and the screen's dots per inch. readSettings, setZoom and setDotsPerInch rebuild the scale,
 * then applyScale rebuilds the look and the scroll ranges. The scroll bar values are the sheet
 * pixel at the viewport's top left, which every conversion adds or subtracts.
 */
#include "editor/job_editor.h"

#include "core/catalogue.h"
#include "core/taskpool.h"
#include "editor/plug_geometry.h"
#include "platform/settings_store.h"
#include "widgets/qt_text.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace ravelin {

namespace {

const QColor kBeyondSheet(232, 232, 232);

// Each option has a default passed to readLong. Auto-link and plug adjustment count as on for any
// non-zero value.
EditOptions optionsFrom(const SettingsStore& settings) {
    EditOptions options;
    options.maxUndoLevels = static_cast<int>(
        settings.readLong("Settings", "MaxUndoLevel", EditHistory::kDefaultMaxLevels));
    options.autoLink = settings.readLong("Settings", "AutoLink", 1) != 0;
    options.autoPlugAdjust = settings.readLong("Settings", "AutoPlugAdjust", 1) != 0;
    return options;
}

} // namespace

JobEditor::JobEditor(TASKPOOL& job, const DialogContext& context, QWidget* parent)
    : QAbstractScrollArea(parent), m_context(context),
      m_edits(job, context.ui, context.catalogue, optionsFrom(context.settings)) {
    setObjectName(QStringLiteral("jobEditor"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // paintEvent fills every visible pixel, grey first and then the sheet, so the viewport need
    // not be cleared beforehand.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edits.setNotify([this](EditNotice code) { emit notice(static_cast<int>(code)); });
    // The dots per inch must be known before readSettings builds the scale from them.
    m_dpiX = logicalDpiX();
    m_dpiY = logicalDpiY();
    readSettings();
}

JobEditor::~JobEditor() = default;

void JobEditor::readSettings() {
    const SettingsStore& settings = m_context.settings;
    // A stored zoom outside kMinZoom..kMaxZoom is clamped. A link box size below 1 becomes 1, and
    // a font size below 10 becomes 10.
    const int zoom = std::clamp(
        static_cast<int>(settings.readLong("LastUsed", "Zoom", kDefaultZoom)), kMinZoom, kMaxZoom);
    m_look.linkBoxSize = std::max(
        1, static_cast<int>(settings.readLong("Settings", "LinkBoxSize", kDefaultLinkBoxSize)));
    m_fontSize = std::max(10, static_cast<int>(settings.readLong("Settings", "FontSize", 130)));
    // The link box size is already in m_look, so applyScale can pass it to sheetLook along with
    // the new scale.
    m_look.scale = SheetScale(zoom, m_dpiX, m_dpiY);
    applyScale();
}

void JobEditor::applyScale() {
    m_look = sheetLook(m_look.scale, m_look.linkBoxSize, m_fontSize);
    updateScrollBars();
}

// The settings dialog may have changed these while the job is open.
void JobEditor::refreshOptions() {
    m_edits.setOptions(optionsFrom(m_context.settings));
}

void JobEditor::setDotsPerInch(int x, int y) {
    m_dpiX = x;
    m_dpiY = y;
    setZoom(zoom());
}

void JobEditor::setZoom(int zoom) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // Taken with the old scale, so after the change the same sheet point can be put back at the
    // top left.
    const SheetPoint topLeft = sheetPoint(QPoint(0, 0));
    if (zoom != this->zoom()) {
        m_context.settings.writeLong("LastUsed", "Zoom", zoom);
    }
    m_look.scale = SheetScale(zoom, m_dpiX, m_dpiY);
    applyScale();
    horizontalScrollBar()->setValue(m_look.scale.toPixelsX(topLeft.x));
    verticalScrollBar()->setValue(m_look.scale.toPixelsY(topLeft.y));
    viewport()->update();
}

void JobEditor::updateScrollBars() {
    const QSize page = viewport()->size();
    const int width = m_look.scale.toPixelsX(kSheetWidth);
    const int height = m_look.scale.toPixelsY(kSheetHeight);
    QScrollBar* across = horizontalScrollBar();
    // Example: a sheet 3000 pixels wide in an 800-pixel viewport scrolls from 0 to 2200, with a
    // page step of 400 and a single step of 80. A viewport wider than the sheet gives a range of
    // 0.
    across->setRange(0, std::max(0, width - page.width()));
    across->setPageStep(std::max(1, page.width() / 2));
    across->setSingleStep(std::max(1, page.width() / 10));
    QScrollBar* down = verticalScrollBar();
    down->setRange(0, std::max(0, height - page.height()));
    down->setPageStep(std::max(1, page.height() / 2));
    down->setSingleStep(std::max(1, page.height() / 10));
}

void JobEditor::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

QPoint JobEditor::scrollOffset() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QPoint JobEditor::sheetPixels(QPoint viewportPoint) const {
    return viewportPoint + scrollOffset();
}

QPoint JobEditor::viewportPoint(SheetPoint units) const {
    return QPoint(m_look.scale.toPixelsX(units.x), m_look.scale.toPixelsY(units.y)) -
           scrollOffset();
}

SheetPoint JobEditor::sheetPoint(QPoint viewportPoint) const {
    const QPoint pixels = sheetPixels(viewportPoint);
    return m_look.scale.toUnits(SheetPoint{pixels.x(), pixels.y()});
}

Hit JobEditor::hitAt(QPoint viewportPoint) const {
    const QPoint pixels = sheetPixels(viewportPoint);
    return hitTest(job(), SheetPoint{pixels.x(), pixels.y()}, m_look.scale, m_look.linkBoxSize);
}

void JobEditor::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPoint offset = scrollOffset();
    // Painting happens in sheet pixels: the painter is shifted back by the scroll offset, and the
    // damaged rectangle is moved the other way to match.
    painter.translate(-offset);
    const QRect visible = event->rect().translated(offset);
    const QRect sheet(0, 0, m_look.scale.toPixelsX(kSheetWidth),
                      m_look.scale.toPixelsY(kSheetHeight));
    // The whole visible area is filled first, so anything beyond the sheet's edge shows grey. The
    // clip then keeps the sheet's drawing inside the sheet.
    painter.fillRect(visible, kBeyondSheet);
    painter.setClipRect(visible.intersected(sheet));
    paintSheet(painter, job(), m_look, visible.intersected(sheet),
               m_mode == DragMode::MoveLinkEnd ? m_dragLink : nullptr);
    painter.setClipping(false);
    paintOverlay(painter);
}

void JobEditor::changed() {
    viewport()->update();
    emit stateChanged();
}

void JobEditor::scrollIntoView(const SheetRect& units) {
    const SheetRect pixels = m_look.scale.toPixels(units);
    const QRect view(scrollOffset(), viewport()->size());
    QScrollBar* across = horizontalScrollBar();
    // Example: a viewport 500 wide at offset 0 and a rectangle ending at pixel 600 scroll to 120,
    // which leaves a 20-pixel margin. At the bottom the margin is 40.
    if (pixels.right > view.right()) {
        across->setValue(pixels.right - view.width() + 20);
    }
    // This is compared with the value just set, so a rectangle wider than the view ends with its
    // left edge in view.
    if (pixels.left < across->value()) {
        across->setValue(pixels.left - 20);
    }
    QScrollBar* down = verticalScrollBar();
    if (pixels.bottom > view.bottom()) {
        down->setValue(pixels.bottom - view.height() + 40);
    }
    if (pixels.top < down->value()) {
        down->setValue(pixels.top - 20);
    }
}

void JobEditor::scrollSelectionIntoView() {
    if (const auto area = job().boundingRect(true)) {
        scrollIntoView(*area);
    }
}

QString JobEditor::undoName() {
    const auto code = m_edits.history().nextUndo();
    // An empty string when there is nothing to undo.
    return code ? toQString(m_context.catalogue.text("UNDO", undoKey(*code))) : QString();
}

QString JobEditor::redoName() {
    const auto code = m_edits.history().nextRedo();
    return code ? toQString(m_context.catalogue.text("UNDO", undoKey(*code))) : QString();
}

} // namespace ravelin
