#pragma once

// The dialog action's dialog: title, message text (with the variable insert buttons), the set
// of buttons and the icon of the box. OK stores without checks.

#include "dialogs/object_dialog.h"
#include "objects/system/action_popup.h"

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;

namespace ravelin {

class PopupDialog : public ObjectDialog {
    Q_OBJECT

public:
    PopupDialog(QWidget* parent, ACTION_POPUP& popup, const DialogContext& context);

    QLineEdit* titleField() const { return m_title; }
    QPlainTextEdit* textField() const { return m_text; }
    // Button ids are the button sets (bits of popup_button) and the icon types.
    QButtonGroup* buttonSets() const { return m_buttons; }
    QButtonGroup* icons() const { return m_icons; }

protected:
    void apply() override;

private:
    ACTION_POPUP& m_popup;
    QLineEdit* m_title = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QButtonGroup* m_buttons = nullptr;
    QButtonGroup* m_icons = nullptr;
};

bool openPopupDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
