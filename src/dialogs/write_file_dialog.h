#pragma once

// The write-file action's dialog: the target file (with a save chooser), whether to create it
// anew or append, and the text (with the variable insert buttons). OK refuses a blank file
// name.

#include "dialogs/object_dialog.h"
#include "objects/files/action_write_file.h"

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;

namespace ravelin {

class WriteFileDialog : public ObjectDialog {
    Q_OBJECT

public:
    WriteFileDialog(QWidget* parent, ACTION_WRITE_FILE& writeFile, const DialogContext& context);

    QLineEdit* fileField() const { return m_file; }
    // Button ids are the modes.
    QButtonGroup* modes() const { return m_modes; }
    QPlainTextEdit* textField() const { return m_text; }

protected:
    bool validate() override;
    void apply() override;

private:
    ACTION_WRITE_FILE& m_writeFile;
    QLineEdit* m_file = nullptr;
    QButtonGroup* m_modes = nullptr;
    QPlainTextEdit* m_text = nullptr;
};

bool openWriteFileDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
