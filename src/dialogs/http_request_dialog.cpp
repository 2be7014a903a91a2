/*
 * Edits an HTTP request action's address and time-out on top of the common ObjectDialog frame. The
 * constructor fills two line edits from the action's settings, and validate checks them when OK is
 * pressed. apply then writes them into a copy of the settings, which replaces the action's
 * settings.
 */
#include "dialogs/http_request_dialog.h"

#include "core/comparison.h"
#include "dialogs/dialog_fields.h"
#include "widgets/qt_text.h"

#include <QFormLayout>
#include <QLineEdit>

namespace ravelin {

namespace {

constexpr int kMaxUrl = 1999;
// Limits the length of the text, not the seconds; the 1 to 100 range is checked in validate.
constexpr int kMaxTimeout = 99;

// A number from 1 to 100, or a text that a variable reference will fill in at run time.
bool acceptableTimeout(const QString& text) {
    // Any brace counts as a reference and is accepted unchecked. Otherwise " 30 " gives 30 and
    // passes, while "0", "101" or "abc" are refused.
    if (text.contains('{')) {
        return true;
    }
    bool number = false;
    const int seconds = text.trimmed().toInt(&number);
    return number && seconds >= 1 && seconds <= 100;
}

} // namespace

HttpRequestDialog::HttpRequestDialog(QWidget* parent, ACTION_HTTP_REQUEST& action,
                                     const DialogContext& context)
    : ObjectDialog(parent, action, context, kCommonAction), m_action(action) {
    const HttpRequestSettings& settings = action.settings();
    const Catalogue& catalogue = context.catalogue;
    m_url = new QLineEdit(toQString(settings.url));
    m_url->setMaxLength(kMaxUrl);
    m_url->setMinimumWidth(360);
    m_timeout = new QLineEdit(toQString(settings.timeout));
    m_timeout->setMaxLength(kMaxTimeout);
    auto* form = new QFormLayout;
    form->addRow(resourceText(catalogue, 23301, "Adresse (URL):"), m_url);
    form->addRow(resourceText(catalogue, 23302, "Wartezeit (1 bis 100 s):"), m_timeout);
    body()->addLayout(form);
    // A fixed target: the insert buttons write into the address even while the time-out field has
    // the focus.
    setInsertTarget(m_url);
}

bool HttpRequestDialog::validate() {
    if (isBlankText(fromQString(m_url->text()))) {
        return refuse("NeedUrl", m_url);
    }
    if (!acceptableTimeout(m_timeout->text())) {
        return refuse("BadHttpTimeout", m_timeout, {fromQString(m_timeout->text()), "1", "100"});
    }
    return true;
}

void HttpRequestDialog::apply() {
    HttpRequestSettings settings = m_action.settings();
    settings.url = fromQString(m_url->text());
    settings.timeout = fromQString(m_timeout->text());
    m_action.setSettings(std::move(settings));
}

bool openHttpRequestDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<HttpRequestDialog, ACTION_HTTP_REQUEST>(parent, object, context);
}

} // namespace ravelin
