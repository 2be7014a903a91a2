#pragma once

// The HTTP request action's dialog: the address and the time-out. OK refuses an empty address
// and a time-out that is neither a number from 1 to 100 nor a text with a variable reference.

#include "dialogs/object_dialog.h"
#include "objects/net/action_http_request.h"

class QLineEdit;

namespace ravelin {

class HttpRequestDialog : public ObjectDialog {
    Q_OBJECT

public:
    HttpRequestDialog(QWidget* parent, ACTION_HTTP_REQUEST& action, const DialogContext& context);

    QLineEdit* urlField() const { return m_url; }
    QLineEdit* timeoutField() const { return m_timeout; }

protected:
    bool validate() override;
    void apply() override;

private:
    ACTION_HTTP_REQUEST& m_action;
    QLineEdit* m_url = nullptr;
    QLineEdit* m_timeout = nullptr;
};

bool openHttpRequestDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
