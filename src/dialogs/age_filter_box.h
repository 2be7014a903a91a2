#pragma once

// The age filter of the file-set dialogs: "only younger" and "only older" exclude each other,
// and the amount and unit can be changed only while one of them is checked.

#include "dialogs/dialog_context.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace ravelin {

struct AgeFilter;

class AgeFilterBox : public QGroupBox {
    Q_OBJECT

public:
    // context must outlive the box.
    AgeFilterBox(const DialogContext& context, const AgeFilter& filter, QWidget* parent = nullptr);

    // filter with the box's values; a unit the box does not offer stays as it was.
    AgeFilter value(const AgeFilter& filter) const;

    QCheckBox* youngerBox() const { return m_younger; }
    QCheckBox* olderBox() const { return m_older; }
    QSpinBox* amountField() const { return m_amount; }
    QComboBox* unitBox() const { return m_unit; }

private:
    void updateEnabled();

    QCheckBox* m_younger = nullptr;
    QCheckBox* m_older = nullptr;
    QSpinBox* m_amount = nullptr;
    QComboBox* m_unit = nullptr;
};

} // namespace ravelin
