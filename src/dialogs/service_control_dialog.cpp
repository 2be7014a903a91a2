/*
 * Edits a service-control action. The constructor builds a form from the action's stored settings.
 * The pick button opens the service picker, which can overwrite the name and display-name fields,
 * and apply copies every field back into the action. The mode radio buttons carry the mode values
 * as their ids, so checkRadio and checkedValue move the mode in and out directly. Settings the
 * form does not show survive because apply starts from the action's current settings.
 */
#include "dialogs/service_control_dialog.h"

#include "dialogs/dialog_fields.h"
#include "dialogs/dialog_widgets.h"
#include "servicepicker/service_picker.h"
#include "widgets/qt_text.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <array>

namespace ravelin {

namespace {

using namespace service_mode;

constexpr int kServiceNameLabel = 22100;
constexpr int kDisplayNameLabel = 22101;
constexpr int kPickCaption = 22102;
constexpr int kModesGroup = 22103;
constexpr int kTimeoutLabel = 22107;

// The picker's buffers hold this many characters.
constexpr std::size_t kPickerBuffer = 300;

constexpr ChoiceEntry kModes[] = {
    {22104, "Dienst starten", kStart},
    {22105, "Dienst beenden", kStop},
    {22106, "Zustand abfragen", kStatus},
};

} // namespace

ServiceControlDialog::ServiceControlDialog(QWidget* parent, ACTION_SERVICE_CONTROL& control,
                                           const DialogContext& context)
    : ObjectDialog(parent, control, context, kCommonAction), m_control(control) {
    const ServiceControlSettings& settings = control.settings();
    m_serviceName = new QLineEdit(toQString(settings.serviceName));
    m_displayName = new QLineEdit(toQString(settings.displayName));
    m_pick = new QPushButton(text(kPickCaption, "Dienst w\xE4hlen..."));
    m_modes = new QButtonGroup(this);
    m_timeoutTime = new QSpinBox;
    setCount(*m_timeoutTime, settings.timeoutTime);
    m_timeoutUnit = new QComboBox;
    fillUnits(*m_timeoutUnit, context.catalogue, settings.timeoutUnit);

    auto* form = new QFormLayout;
    form->addRow(text(kServiceNameLabel, "Dienst:"), fieldRow({m_serviceName, m_pick}));
    form->addRow(text(kDisplayNameLabel, "Bezeichnung:"), m_displayName);
    form->addRow(radioGroup(text(kModesGroup, "Aktion"), *m_modes, kModes, context.catalogue, 1));
    form->addRow(text(kTimeoutLabel, "Zeitlimit:"), fieldRow({m_timeoutTime, m_timeoutUnit}));
    body()->addLayout(form, 1);
    // The mode is checked only after radioGroup has put the buttons into m_modes, since before
    // that the group has no button with that id.
    checkRadio(*m_modes, settings.mode);
    connect(m_pick, &QPushButton::clicked, this, &ServiceControlDialog::pickService);
}

void ServiceControlDialog::pickService() {
    // Both buffers hold one more element than the picker limit and start zeroed, so copying at
    // most kPickerBuffer bytes always leaves a terminating zero at the end.
    std::array<char, kPickerBuffer + 1> name{};
    std::array<char, kPickerBuffer + 1> displayName{};
    const QByteArray currentName = m_serviceName->text().toUtf8().left(kPickerBuffer);
    const QByteArray currentDisplayName = m_displayName->text().toUtf8().left(kPickerBuffer);
    std::copy(currentName.begin(), currentName.end(), name.begin());
    std::copy(currentDisplayName.begin(), currentDisplayName.end(), displayName.begin());
    // The sizes passed include that extra element (301). The fields change only when the picker
    // returns 1; otherwise the typed text stays.
    if (Tarnis_ServiceDialog(this, name.data(), name.size(), displayName.data(),
                             displayName.size()) == 1) {
        m_serviceName->setText(QString::fromUtf8(name.data()));
        m_displayName->setText(QString::fromUtf8(displayName.data()));
    }
}

void ServiceControlDialog::apply() {
    ServiceControlSettings settings = m_control.settings();
    settings.serviceName = fromQString(m_serviceName->text());
    settings.displayName = fromQString(m_displayName->text());
    // The stored mode is passed as the second argument, and the same pattern is used for the
    // stored unit below.
    settings.mode = checkedValue(*m_modes, settings.mode);
    settings.timeoutTime = m_timeoutTime->value();
    settings.timeoutUnit = choiceValue(*m_timeoutUnit, settings.timeoutUnit);
    m_control.setSettings(std::move(settings));
}

bool openServiceControlDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<ServiceControlDialog, ACTION_SERVICE_CONTROL>(parent, object, context);
}

} // namespace ravelin
