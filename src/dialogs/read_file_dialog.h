#pragma once

// The read-file action's dialog: the file (with a chooser), what to read (the whole file, the
// first or last line, or a range of lines handed on one by one), the range, and the clean-up of
// the lines. OK refuses a blank file name.

#include "dialogs/object_dialog.h"
#include "objects/files/action_read_file.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace ravelin {

class ReadFileDialog : public ObjectDialog {
    Q_OBJECT

public:
    ReadFileDialog(QWidget* parent, ACTION_READ_FILE& readFile, const DialogContext& context);

    QLineEdit* fileField() const { return m_file; }
    // Button ids are the modes.
    QButtonGroup* modes() const { return m_modes; }
    QSpinBox* lineFromField() const { return m_lineFrom; }
    QSpinBox* lineToField() const { return m_lineTo; }
    // One check box per clean-up bit, in the order of the bits.
    QCheckBox* optionBox(int index) const { return m_options.at(static_cast<std::size_t>(index)); }

protected:
    bool validate() override;
    void apply() override;

private:
    QWidget* createModes();
    QWidget* createOptions();
    void enableRange();

    ACTION_READ_FILE& m_readFile;
    QLineEdit* m_file = nullptr;
    QButtonGroup* m_modes = nullptr;
    QSpinBox* m_lineFrom = nullptr;
    QSpinBox* m_lineTo = nullptr;
    std::array<QCheckBox*, 4> m_options{};
};

bool openReadFileDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
