#pragma once

// The wait action's dialog: the mode, the time (the fixed wait, or the upper limit of the file
// and folder modes) and, in place of each other, the panel of the file mode (file, size watch)
// and of the folder mode. OK stores without checks.

#include "dialogs/object_dialog.h"
#include "objects/system/action_wait.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;

namespace ravelin {

class WaitDialog : public ObjectDialog {
    Q_OBJECT

public:
    WaitDialog(QWidget* parent, ACTION_WAIT& wait, const DialogContext& context);

    QComboBox* modeBox() const { return m_mode; }
    QSpinBox* timeField() const { return m_time; }
    QComboBox* unitBox() const { return m_unit; }
    QLabel* limitCaption() const { return m_limitCaption; }
    QStackedWidget* panels() const { return m_panels; }
    QLineEdit* fileField() const { return m_file; }
    QCheckBox* fileSizeBox() const { return m_fileSizeActive; }
    QSpinBox* fileSizeTimeField() const { return m_fileSizeTime; }
    QComboBox* fileSizeUnitBox() const { return m_fileSizeUnit; }
    QLineEdit* folderField() const { return m_directory; }

protected:
    void apply() override;

private:
    QWidget* createTimeRow();
    QWidget* createFilePanel();
    QWidget* createFolderPanel();
    void load(const WaitSettings& settings);
    void showMode();

    ACTION_WAIT& m_wait;
    QComboBox* m_mode = nullptr;
    QSpinBox* m_time = nullptr;
    QComboBox* m_unit = nullptr;
    QLabel* m_limitCaption = nullptr;
    QStackedWidget* m_panels = nullptr;
    QLineEdit* m_file = nullptr;
    QCheckBox* m_fileSizeActive = nullptr;
    QSpinBox* m_fileSizeTime = nullptr;
    QComboBox* m_fileSizeUnit = nullptr;
    QLineEdit* m_directory = nullptr;
};

// Opener for the registry: false when object is no wait action or the dialog was cancelled.
bool openWaitDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
