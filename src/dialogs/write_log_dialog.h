#pragma once

// The write-log action's dialog: the destination (a log file, with a save chooser, or the
// system's application log), the class of the entry and its text (with the variable insert
// buttons). OK stores without checks.

#include "dialogs/object_dialog.h"
#include "objects/system/action_write_log.h"

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;

namespace ravelin {

class WriteLogDialog : public ObjectDialog {
    Q_OBJECT

public:
    WriteLogDialog(QWidget* parent, ACTION_WRITE_LOG& writeLog, const DialogContext& context);

    // Button ids are the destinations and the classes.
    QButtonGroup* destinations() const { return m_dests; }
    QLineEdit* fileField() const { return m_file; }
    QButtonGroup* classes() const { return m_classes; }
    QPlainTextEdit* textField() const { return m_text; }

protected:
    void apply() override;

private:
    void enableFile();

    ACTION_WRITE_LOG& m_writeLog;
    QButtonGroup* m_dests = nullptr;
    QLineEdit* m_file = nullptr;
    QWidget* m_fileRow = nullptr;
    QButtonGroup* m_classes = nullptr;
    QPlainTextEdit* m_text = nullptr;
};

bool openWriteLogDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
