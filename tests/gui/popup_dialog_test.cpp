/*
 * Checks the popup action's dialog. OK writes the title, the text, the button set and the icon
 * into the object's settings and its file form, and they come back after a reload. References are
 * inserted into the message text. A stored button set that no radio button offers stays the same
 * through OK.
 */
#include "dialogs/popup_dialog.h"
#include "gui/dialog_fixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace ravelin::testing {
namespace {

using namespace popup_button;

class PopupDialogTest : public DialogTest {
protected:
    // The fixture gives each test a new popup object named "Ask".
    ACTION_POPUP& popup = dynamic_cast<ACTION_POPUP&>(addObject(KindCode::Popup, "Ask"));
};

TEST_F(PopupDialogTest, OkStoresEveryFieldAndTheFileFormKeepsThem) {
    PopupDialog dialog(nullptr, popup, context);
    dialog.titleField()->setText("Backup");
    dialog.textField()->setPlainText("Disk full.\nRetry?");
    // The group's ids are the ORed button flags, so the id kCancel | kRetry | kIgnore selects that
    // set.
    dialog.buttonSets()->button(kCancel | kRetry | kIgnore)->click();
    dialog.icons()->button(popup_icon::kQuestion)->click();
    pressOk(dialog);

    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const PopupSettings expected{kCancel | kRetry | kIgnore, popup_icon::kQuestion,
                                 "Disk full.\nRetry?", "Backup"};
    EXPECT_EQ(popup.settings(), expected);
    // Here the file form lists the chosen set as "cancel,ignore,retry", not in the order the flags
    // were ORed.
    EXPECT_NE(fileForm().find("<Buttons>cancel,ignore,retry</Buttons>"), std::string::npos);
    auto copy = reloaded();
    EXPECT_EQ(dynamic_cast<ACTION_POPUP&>(*copy->findObject("Ask")).settings(), expected);
}

TEST_F(PopupDialogTest, InsertButtonPutsTheReferenceAtTheCaretOfTheText) {
    PopupDialog dialog(nullptr, popup, context);
    dialog.show();
    dialog.titleField()->setFocus();
    dialog.textField()->setPlainText("Hello !");
    QTextCursor caret = dialog.textField()->textCursor();
    // Position 6 lies between the space and the "!" of "Hello !".
    caret.setPosition(6);
    dialog.textField()->setTextCursor(caret);
    // The title had the focus last, but the message text is where references go.
    dialog.sysVariablesBox()->setCurrentIndex(1);
    const QString name = dialog.sysVariablesBox()->currentText();
    ASSERT_FALSE(name.isEmpty());
    dialog.insertReference(name);
    EXPECT_EQ(dialog.textField()->toPlainText(), "Hello {" + name + "}!");
    EXPECT_EQ(dialog.titleField()->text(), "");
}

TEST_F(PopupDialogTest, ASetNoRadioButtonOffersSurvivesOk) {
    popup.SetPropertyByName("Buttons", "ok,yes");
    popup.SetPropertyByName("Text", "line one\r\nline two");
    const PopupSettings before = popup.settings();
    PopupDialog dialog(nullptr, popup, context);
    // No radio button matches "ok,yes", so none is checked. OK must then keep the set and the text
    // with its "\r\n" exactly as stored.
    EXPECT_EQ(dialog.buttonSets()->checkedId(), -1);
    pressOk(dialog);
    EXPECT_EQ(popup.settings(), before);
}

} // namespace
} // namespace ravelin::testing
