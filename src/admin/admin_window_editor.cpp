// The open job's side of the administration window: its editor in the detail pane and the
// information rows of its current object in the information pane.

#include "admin/admin_window.h"
#include "core/object.h"
#include "core/taskpool.h"
#include "dialogs/dialog_context.h"
#include "editor/job_editor.h"
#include "widgets/qt_text.h"
#include "widgets/shell_environment.h"

#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>

namespace ravelin {

namespace {

// Field numbers passed to statusText. The frame shows these fields while this window is active,
// and refreshStatus sends the same two numbers.
constexpr int kObjectsField = 500;
constexpr int kSelectedField = 501;
// Catalogue ids of the two status texts, each passed with its German fallback. Each text holds a
// "%d" that refreshEditorStatus replaces with a count.
constexpr int kObjectsText = 3454;
constexpr int kSelectedText = 3455;

// Builds a widget that paints its whole background in one colour. It serves as the empty detail
// pane and as the information pane shown while no object is current.
QWidget* filledPane(const QColor& colour) {
    auto* pane = new QWidget;
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, colour);
    pane->setPalette(palette);
    return pane;
}

} // namespace

// The right splitter gets two stacks, in this order. Index 0 is the detail stack (the blank pane,
// later the editor), and index 1 is the information stack (the tinted pane or the rows).
// openEditor, closeEditor and showCurrentObjectRows reach them through m_rightSplit->widget(0) and
// widget(1), so this order must hold, and m_rightSplit must exist before this runs.
void AdminWindow::buildJobPanes() {
    m_detailBlank = filledPane(Qt::white);
    m_info = filledPane(QColor(255, 255, 210));
    m_details = new QTreeWidget;
    m_details->setObjectName(QStringLiteral("infoList"));
    m_details->setColumnCount(2);
    m_details->setRootIsDecorated(false);
    m_details->setHeaderHidden(true);
    auto* detail = new QStackedWidget;
    detail->setObjectName(QStringLiteral("detailPane"));
    detail->addWidget(m_detailBlank);
    auto* info = new QStackedWidget;
    info->setObjectName(QStringLiteral("infoPane"));
    info->addWidget(m_info);
    info->addWidget(m_details);
    m_rightSplit->addWidget(detail);
    m_rightSplit->addWidget(info);
}

// The editor is added to the detail stack next to the blank pane and brought to the front. Its
// stateChanged signal rebuilds the information rows and resends both status counts, so they follow
// every change of the job.
void AdminWindow::openEditor(TASKPOOL& job) {
    auto* detail = static_cast<QStackedWidget*>(m_rightSplit->widget(0));
    m_editor = new JobEditor(
        job, DialogContext{m_env.catalogue(), m_env.ui(), m_env.settings(), m_env.globals()});
    detail->addWidget(m_editor);
    detail->setCurrentWidget(m_editor);
    detail->setFocusProxy(m_editor); // Tab on a job in the tree lands in its editor
    connect(m_editor, &JobEditor::stateChanged, this, [this] {
        showCurrentObjectRows();
        refreshEditorStatus();
    });
    connect(m_editor, &JobEditor::focusBackward, this,
            [this] { m_tree->setFocus(Qt::BacktabFocusReason); });
    showCurrentObjectRows();
    refreshEditorStatus();
}

// Does nothing without an editor. The focus proxy is cleared before the editor is deleted, so the
// stack never forwards focus to a deleted widget. Afterwards showCurrentObjectRows finds no editor
// and shows the tinted pane, and refreshStatus resends fields 500 and 501 in place of the editor's
// counts.
void AdminWindow::closeEditor() {
    if (m_editor == nullptr) {
        return;
    }
    auto* detail = static_cast<QStackedWidget*>(m_rightSplit->widget(0));
    detail->setFocusProxy(nullptr);
    detail->setCurrentWidget(m_detailBlank);
    delete m_editor;
    m_editor = nullptr;
    showCurrentObjectRows();
    refreshStatus();
}

// The rows are rebuilt from scratch on each call. With no editor or no current object, the list
// stays empty and the tinted pane is shown. Otherwise each InfoRow becomes one label/value row,
// and the label column is sized to fit.
void AdminWindow::showCurrentObjectRows() {
    auto* info = static_cast<QStackedWidget*>(m_rightSplit->widget(1));
    m_details->clear();
    const OBJECT* current = m_editor != nullptr ? m_editor->job().currentObject() : nullptr;
    if (current == nullptr) {
        info->setCurrentWidget(m_info);
        return;
    }
    for (const InfoRow& row : current->FillInfoList(m_env.catalogue())) {
        m_details->addTopLevelItem(
            new QTreeWidgetItem(QStringList{toQString(row.label), toQString(row.value)}));
    }
    m_details->resizeColumnToContents(0);
    info->setCurrentWidget(m_details);
}

// Needs an open editor, since it reads m_editor->job() directly. count puts the number in place of
// "%d"; for example, the fallback "Objekte %d" with 12 objects becomes "Objekte 12".
void AdminWindow::refreshEditorStatus() {
    const TASKPOOL& job = m_editor->job();
    const auto count = [this](int id, std::string_view german, std::size_t n) {
        return m_env.text(id, german).replace(QStringLiteral("%d"), QString::number(n));
    };
    emit statusText(kObjectsField, count(kObjectsText, "Objekte %d", job.objectCount()));
    emit statusText(kSelectedField,
                    count(kSelectedText, "Selektiert %d", job.selectedObjectCount()));
}

// Returning false leaves copy, paste and delete to the tree's job commands while the tree had the
// focus last. Every other command goes to the editor whenever one is open.
bool AdminWindow::editorCommand(CommandId id) {
    if (m_editor == nullptr) {
        return false;
    }
    // With the tree focused these mean the selected tree item (copy, paste or delete a job).
    const bool treeMeaning =
        id == CommandId::Copy || id == CommandId::Paste || id == CommandId::Delete;
    if (treeMeaning && m_treeFocused) {
        return false;
    }
    return m_editor->command(id);
}

} // namespace ravelin
