#pragma once

// The condition's dialog: what it tests (a mode box whose panel appears in one place), two free
// prompt texts, and per mode the comparison rows, the file or the folder.

#include "dialogs/object_dialog.h"
#include "objects/flow/flowctl_condition.h"

#include <array>
#include <string>

class QComboBox;
class QLineEdit;
class QStackedWidget;

namespace ravelin {

class ConditionDialog : public ObjectDialog {
    Q_OBJECT

public:
    static constexpr int kRows = 3;
    struct Row {
        QComboBox* variable = nullptr; // editable, offers the predecessors' variables
        QComboBox* op = nullptr;       // the operator codes
        QLineEdit* value = nullptr;
    };

    ConditionDialog(QWidget* parent, FLOWCTL_CONDITION& condition, const DialogContext& context);

    QComboBox* modeBox() const { return m_mode; }
    QStackedWidget* panels() const { return m_panels; }
    const Row& row(int index) const { return m_rows[static_cast<std::size_t>(index)]; }
    QLineEdit* promptTrueField() const { return m_promptTrue; }
    QLineEdit* promptFalseField() const { return m_promptFalse; }
    QLineEdit* fileField() const { return m_file; }
    QLineEdit* directoryField() const { return m_directory; }

    // The comparison list the rows stand for: one group of the rows whose operator is not
    // "no comparison", followed by what the stored list held beyond the rows.
    std::string comparisonList() const;

protected:
    void apply() override;

private:
    QWidget* buildComparisonPanel();
    QWidget* buildPathPanel(int labelId, std::string_view labelFallback, QWidget* chooserRow);
    void loadComparisons(std::string_view list);
    void showPanelOfMode();
    void updateValueField(int row);

    FLOWCTL_CONDITION& m_condition;
    QComboBox* m_mode = nullptr;
    QStackedWidget* m_panels = nullptr;
    QLineEdit* m_promptTrue = nullptr;
    QLineEdit* m_promptFalse = nullptr;
    QLineEdit* m_file = nullptr;
    QLineEdit* m_directory = nullptr;
    std::array<Row, kRows> m_rows;
    std::array<std::string, kRows> m_rowTypes; // the stored rows' fourth fields, carried along
    // What a stored list held beyond the rows (from a file; the dialog never makes it): further
    // lines of the first group and further groups. Kept, so that OK loses no comparison.
    std::string m_extraLines;
    std::string m_otherGroups;
};

bool openConditionDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
