/*
 * Shows the services in a two-column table, display name in column 0 and unit name in column 1,
 * with a label for the selected service's description and OK, Cancel and Refresh buttons. Table
 * rows are kept in the same order as m_services, so a selected row index is also an index into
 * m_services; chosen relies on this. The Refresh button only emits refreshRequested: the caller
 * fetches a new list and hands it to setServices, which rebuilds the rows and selects the same
 * unit again. OK is enabled only while a row is selected.
 */
#include "servicepicker/service_dialog.h"

#include "servicepicker/picker_strings.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ravelin::servicepicker {

namespace {

// Columns from "caption|width" pairs joined by tabs; widths in dialog units of about a quarter
// of a character.
void setColumns(QTableWidget& table, const QString& layout) {
    const QStringList columns = layout.split(QLatin1Char('\t'));
    table.setColumnCount(static_cast<int>(columns.size()));
    QStringList captions;
    // Dialog units are turned into pixels at a quarter of the average character width plus one.
    // For example, an average width of 8 px gives 3 px per unit, so "Service|380" becomes 1140 px.
    const int quarter = table.fontMetrics().averageCharWidth() / 4 + 1;
    for (int i = 0; i < columns.size(); ++i) {
        const QStringList parts = columns[i].split(QLatin1Char('|'));
        captions << parts.value(0);
        // A column without a "|width" part gets an empty QString from value(1), which converts to
        // 0 and so gives a zero width.
        table.setColumnWidth(i, parts.value(1).toInt() * quarter);
    }
    table.setHorizontalHeaderLabels(captions);
}

// There are two passes, so a match on name anywhere in the list wins over a display-name match in
// an earlier row. It returns -1 when neither text matches.
int preselectedRow(const std::vector<ServiceEntry>& services, const QString& name,
                   const QString& displayName) {
    for (std::size_t i = 0; i < services.size(); ++i) {
        if (!name.isEmpty() && services[i].name == name) {
            return static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < services.size(); ++i) {
        if (!displayName.isEmpty() && services[i].displayName == displayName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

ServiceDialog::ServiceDialog(std::vector<ServiceEntry> services, const QString& name,
                             const QString& displayName, QWidget* parent)
    : QDialog(parent), m_services(std::move(services)) {
    setWindowTitle(pickerString(kDialogCaption));
    m_table = new QTableWidget(this);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The column captions and widths come from the string table, so they follow the language set
    // before the dialog is built.
    setColumns(*m_table, pickerString(kListColumns));
    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* refresh =
        m_buttons->addButton(pickerString(kRefresh), QDialogButtonBox::ResetRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_description);
    layout->addWidget(m_buttons);
    setMinimumSize(560, 360);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(refresh, &QPushButton::clicked, this, &ServiceDialog::refreshRequested);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &ServiceDialog::selectionChanged);
    // A double-click accepts straight away. The row under the cursor is already selected by then,
    // so chosen() returns it.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    fillTable();
    const int row = preselectedRow(m_services, name, displayName);
    if (row >= 0) {
        m_table->selectRow(row);
        m_table->scrollToItem(m_table->item(row, 0));
    }
    // This call is needed even when nothing was preselected. fillTable blocks signals, so without
    // it OK would stay enabled and the label would not be set for an empty selection.
    selectionChanged();
}

ServiceEntry ServiceDialog::chosen() const {
    const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
    if (ranges.isEmpty()) {
        return {};
    }
    // SelectRows together with SingleSelection allows at most one row, so the top row of the first
    // range is the selected one.
    return m_services[static_cast<std::size_t>(ranges.front().topRow())];
}

void ServiceDialog::setServices(std::vector<ServiceEntry> services) {
    // This is read before m_services is replaced, because chosen() indexes the old vector.
    const ServiceEntry before = chosen();
    m_services = std::move(services);
    fillTable();
    // The display name is passed empty, so only an exact unit-name match is selected again. A
    // service that is gone leaves no selection.
    const int row = preselectedRow(m_services, before.name, {});
    if (row >= 0) {
        m_table->selectRow(row);
    }
    selectionChanged();
}

void ServiceDialog::fillTable() {
    // Signals are blocked while the rows are rebuilt, so selectionChanged does not run
    // mid-rebuild. Callers therefore call it themselves afterwards.
    const QSignalBlocker blocker(m_table);
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(m_services.size()));
    for (std::size_t i = 0; i < m_services.size(); ++i) {
        const int row = static_cast<int>(i);
        m_table->setItem(row, 0, new QTableWidgetItem(m_services[i].displayName));
        m_table->setItem(row, 1, new QTableWidgetItem(m_services[i].name));
    }
}

void ServiceDialog::selectionChanged() {
    const ServiceEntry entry = chosen();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!entry.name.isEmpty());
    // Each selection change calls serviceDescription, which opens its own bus connection and makes
    // several calls.
    m_description->setText(entry.name.isEmpty() ? QString() : serviceDescription(entry.name));
}

} // namespace ravelin::servicepicker
