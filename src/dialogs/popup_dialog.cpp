/*
 * Builds the popup action's form from a snapshot of its settings: a title field, a multi-line text
 * that is the insert target, and two radio groups built from the choice tables. Each radio
 * button's id is the value it stands for. The stored button set and icon are checked after the
 * groups are built, and apply() reads the checked ids back into a copy of the settings, which it
 * hands to the action.
 */
#include "dialogs/popup_dialog.h"

#include "dialogs/dialog_fields.h"
#include "widgets/qt_text.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ravelin {

namespace {

using namespace popup_button;
using namespace popup_icon;

constexpr int kCaption = 22000;
constexpr int kTitleLabel = 22020;
constexpr int kTextLabel = 22021;
constexpr int kButtonsGroup = 22022;
constexpr int kIconGroup = 22029;

// Each row gives a resource id, the German fallback label and the value stored for that choice; a
// button set's value ORs the popup_button bits, e.g. kYes | kNo | kCancel.
constexpr ChoiceEntry kButtonSets[] = {
    {22023, "OK", kOk},
    {22024, "OK, Abbrechen", kOk | kCancel},
    {22025, "Ja, Nein", kYes | kNo},
    {22026, "Ja, Nein, Abbrechen", kYes | kNo | kCancel},
    {22027, "Wiederholen, Abbrechen", kRetry | kCancel},
    {22028, "Abbrechen, Wiederholen, Ignorieren", kCancel | kRetry | kIgnore},
};

constexpr ChoiceEntry kIcons[] = {
    {22030, "Fehler", kError},
    {22031, "Warnung", kWarning},
    {22032, "Information", kInfo},
    {22033, "Frage", kQuestion},
};

} // namespace

PopupDialog::PopupDialog(QWidget* parent, ACTION_POPUP& popup, const DialogContext& context)
    : ObjectDialog(parent, popup, context, kCommonAction, kCaption,
                   "Dialogfenster \xF6"
                   "ffnen"),
      m_popup(popup) {
    const PopupSettings& settings = popup.settings();
    auto* form = new QFormLayout;
    m_title = new QLineEdit(toQString(settings.title));
    m_text = new QPlainTextEdit;
    setMultiLineText(*m_text, settings.text);
    form->addRow(text(kTitleLabel, "Titel:"), m_title);
    form->addRow(text(kTextLabel, "Text:"), m_text);
    body()->addLayout(form, 1);

    // The groups are plain objects rather than widgets, so parenting them to the dialog is what
    // ties their lifetime to it.
    m_buttons = new QButtonGroup(this);
    m_icons = new QButtonGroup(this);
    auto* choices = new QHBoxLayout;
    // Stretch factors 2 and 1 give the button-set box about two thirds of the row's extra width
    // and the icon box one third.
    choices->addWidget(radioGroup(text(kButtonsGroup, "Schaltfl\xE4"
                                                      "chen"),
                                  *m_buttons, kButtonSets, context.catalogue, 3),
                       2);
    choices->addWidget(
        radioGroup(text(kIconGroup, "Symbol"), *m_icons, kIcons, context.catalogue, 4), 1);
    body()->addLayout(choices);
    // This must follow radioGroup(), which creates the buttons and their ids that checkRadio
    // selects among.
    checkRadio(*m_buttons, settings.buttons);
    checkRadio(*m_icons, settings.iconType);
    setInsertTarget(m_text);
}

void PopupDialog::apply() {
    PopupSettings settings = m_popup.settings();
    settings.title = fromQString(m_title->text());
    settings.text = multiLineText(*m_text, settings.text);
    // checkedValue is given the stored value as its second argument, alongside the group whose
    // checked id becomes the new setting.
    settings.buttons = checkedValue(*m_buttons, settings.buttons);
    settings.iconType = checkedValue(*m_icons, settings.iconType);
    m_popup.setSettings(std::move(settings));
}

bool openPopupDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<PopupDialog, ACTION_POPUP>(parent, object, context);
}

} // namespace ravelin
