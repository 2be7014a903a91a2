// The rename action's dialog: folders and name pairs reach the object and its file form, and a
// new pair goes again when its dialog is cancelled.

#include "dialogs/age_filter_box.h"
#include "dialogs/name_list_editor.h"
#include "dialogs/pair_list_editor.h"
#include "dialogs/rename_files_dialog.h"
#include "gui/dialog_fixture.h"
#include "gui/modal_answer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace ravelin::testing {
namespace {

// Builds an answer for one name-pair dialog that fills both names and accepts. The names are
// captured by value, so the answer can run after this function has returned.
ModalAnswer enterNames(QString oldName, QString newName) {
    return [oldName, newName](QWidget* modal) {
        auto* dialog = qobject_cast<NamePairDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->oldNameField()->setText(oldName);
        dialog->newNameField()->setText(newName);
        dialog->accept();
    };
}

class RenameFilesDialogTest : public DialogTest {
protected:
    ACTION_RENAME_FILES& rename =
        dynamic_cast<ACTION_RENAME_FILES&>(addObject(KindCode::RenameFiles));
};

TEST_F(RenameFilesDialogTest, AcceptedSettingsReachTheObjectAndItsFileForm) {
    RenameFilesDialog dialog(nullptr, rename, context);
    dialog.folderList()->addRow();
    // commitEdit reports whether the edit of row 0 was taken.
    ASSERT_TRUE(dialog.folderList()->commitEdit(0, "{Par.Inbox}"));
    // The pair dialog stores what was typed, an empty new name too.
    answerModals({enterNames("*.log", "*.old"), enterNames("data*.*", "")});
    // Each Add click opens one pair dialog, and the scripted answers are used in the order given.
    dialog.pairList()->button(ListButton::Add)->click();
    dialog.pairList()->button(ListButton::Add)->click();
    dialog.subDirsBox()->setChecked(false);
    dialog.ageFilter()->olderBox()->setChecked(true);
    pressOk(dialog);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const RenameFilesSettings& stored = rename.settings();
    EXPECT_EQ(stored.folders, "{Par.Inbox}");
    // Each pair is stored as old name, tab, new name, and rows are joined by a newline. The empty
    // new name leaves a trailing tab.
    EXPECT_EQ(stored.pairs, "*.log\t*.old\ndata*.*\t");
    EXPECT_FALSE(stored.subDirs);
    EXPECT_TRUE(stored.age.olderThanDelta);

    const std::string form = fileForm();
    for (const char* expected : {"<DIR Name=\"{Par.Inbox}\"", "<FILE Old=\"*.log\" New=\"*.old\"",
                                 "<SubDirs>0</SubDirs>"}) {
        EXPECT_NE(form.find(expected), std::string::npos) << expected;
    }
    auto again = reloaded();
    // The object was added without a name of its own, so the reloaded copy is looked up under the
    // name it has now.
    EXPECT_EQ(dynamic_cast<ACTION_RENAME_FILES*>(again->findObject(rename.name()))->settings(),
              stored);
}

TEST_F(RenameFilesDialogTest, ANewPairGoesAgainWhenItsDialogIsCancelled) {
    RenameFilesSettings settings;
    settings.pairs = "a\tb";
    rename.setSettings(settings);
    RenameFilesDialog dialog(nullptr, rename, context);
    // The first answer cancels the dialog that Add opens; the second fills in the dialog that Edit
    // opens.
    answerModals(
        {[](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }, enterNames("c", "d")});
    dialog.pairList()->button(ListButton::Add)->click();
    // The cancelled Add leaves the list as it was; rows(1000) returns it as stored text.
    EXPECT_EQ(dialog.pairList()->rows(1000), "a\tb");
    dialog.pairList()->setCurrentRow(0);
    dialog.pairList()->button(ListButton::Edit)->click();
    // Edit replaced the selected pair in place, so the list still has a single row.
    EXPECT_EQ(dialog.pairList()->rows(1000), "c\td");
    // This pair list has no Swap button.
    EXPECT_EQ(dialog.pairList()->button(ListButton::Swap), nullptr);
}

} // namespace
} // namespace ravelin::testing
