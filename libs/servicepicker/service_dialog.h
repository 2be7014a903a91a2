#pragma once

// The modal list of services from which the user picks one.

#include "servicepicker/service_list.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QTableWidget;

namespace ravelin::servicepicker {

class ServiceDialog : public QDialog {
    Q_OBJECT
public:
    // Shows services, selecting the first whose name equals name, or else the first whose
    // display name equals displayName (exact comparisons; empty texts match nothing).
    ServiceDialog(std::vector<ServiceEntry> services, const QString& name,
                  const QString& displayName, QWidget* parent = nullptr);

    // The entry selected; empty texts when none is.
    ServiceEntry chosen() const;
    // Shows a fresh list, keeping the selected service selected.
    void setServices(std::vector<ServiceEntry> services);

signals:
    void refreshRequested();

private:
    void fillTable();
    void selectionChanged();

    std::vector<ServiceEntry> m_services;
    QTableWidget* m_table = nullptr;
    QLabel* m_description = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace ravelin::servicepicker
