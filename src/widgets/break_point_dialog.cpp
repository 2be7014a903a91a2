/*
 * Builds the break-point dialog from a request. It has a form with the object's name and the
 * previous return code, a list of the request's variables and three buttons. Each button records
 * its decision through choose and accepts the dialog, so exec returns and the caller reads
 * decision(). Closing the dialog another way keeps the Continue default.
 */
#include "widgets/break_point_dialog.h"

#include "core/catalogue.h"
#include "widgets/list_columns.h"
#include "widgets/qt_text.h"
#include "widgets/shell_strings.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ravelin {

using namespace shellstring;

BreakPointDialog::BreakPointDialog(const Catalogue& catalogue, const BreakPointRequest& request,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("BreakPointDialog"));
    setWindowTitle(resourceText(catalogue, kBreakCaption, "Haltepunkt"));
    auto* form = new QFormLayout;
    form->addRow(resourceText(catalogue, kBreakObject, "Objekt"),
                 new QLabel(toQString(request.objectName)));
    form->addRow(resourceText(catalogue, kBreakReturnCode,
                              "R\xFC"
                              "ckgabewert des vorhergehenden Objekts"),
                 new QLabel(toQString(request.returnCodeText)));

    auto* variables = new QTreeWidget;
    variables->setObjectName(QStringLiteral("variables"));
    variables->setRootIsDecorated(false);
    // Captions and widths come from one resource string, and each row below fills name, value and
    // type in that order, so the string must list its columns in that order.
    applyListColumns(*variables, resourceText(catalogue, kVariableColumns));
    for (const VariableRow& row : request.variables) {
        variables->addTopLevelItem(new QTreeWidgetItem(
            QStringList{toQString(row.name), toQString(row.value), toQString(row.typeName)}));
    }

    m_continue = new QPushButton(resourceText(catalogue, kBreakContinue, "Weiter"));
    m_singleStep = new QPushButton(resourceText(catalogue, kBreakSingleStep, "Einzelschritt"));
    m_abort = new QPushButton(resourceText(catalogue, kBreakAbort, "Abbrechen"));
    m_continue->setObjectName(QStringLiteral("continue"));
    m_singleStep->setObjectName(QStringLiteral("singleStep"));
    m_abort->setObjectName(QStringLiteral("abort"));
    // Continue is the default button, so pressing Enter lets the run go on.
    m_continue->setDefault(true);
    connect(m_continue, &QPushButton::clicked, this, [this] { choose(BreakDecision::Continue); });
    connect(m_singleStep, &QPushButton::clicked, this,
            [this] { choose(BreakDecision::SingleStep); });
    connect(m_abort, &QPushButton::clicked, this, [this] { choose(BreakDecision::Abort); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_continue);
    buttons->addWidget(m_singleStep);
    buttons->addWidget(m_abort);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(variables);
    layout->addLayout(buttons);
    resize(600, 360);
}

// The decision is stored before accept(), so it is already set when exec() returns to the caller.
void BreakPointDialog::choose(BreakDecision decision) {
    m_decision = decision;
    accept();
}

} // namespace ravelin
