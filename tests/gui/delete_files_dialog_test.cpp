// The delete action's dialog: every setting reaches the object and its file form, a folder
// chosen by browsing joins the list, and each list refuses its own duplicates.

#include "core/time_units.h"
#include "dialogs/age_filter_box.h"
#include "dialogs/delete_files_dialog.h"
#include "dialogs/name_list_editor.h"
#include "gui/dialog_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

namespace ravelin::testing {
namespace {

// Every test starts from a job holding one delete action, unmodified.
class DeleteFilesDialogTest : public DialogTest {
protected:
    ACTION_DELETE_FILES& remove =
        dynamic_cast<ACTION_DELETE_FILES&>(addObject(KindCode::DeleteFiles));
};

TEST_F(DeleteFilesDialogTest, AcceptedSettingsReachTheObjectAndItsFileForm) {
    DeleteFilesSettings settings;
    settings.folders = "/tmp/old";
    remove.setSettings(settings);
    DeleteFilesDialog dialog(nullptr, remove, context);
    // The chooser is replaced, so Browse needs no real dialog; the folder it returns is appended
    // after the preset "/tmp/old" as row 1.
    dialog.folderList()->setFolderChooser(
        [](QWidget*, const QString&, const QString&) { return QString("/var/spool/x"); });
    dialog.folderList()->button(ListButton::Browse)->click();
    // Selecting row 1 and pressing Up moves it to the top, which gives "/var/spool/x\n/tmp/old".
    dialog.folderList()->setCurrentRow(1);
    dialog.folderList()->button(ListButton::Up)->click();
    dialog.includeList()->addRow();
    // The include list started empty, so its new row is row 0.
    ASSERT_TRUE(dialog.includeList()->commitEdit(0, "*.bak"));
    dialog.excludeList()->addRow();
    ASSERT_TRUE(dialog.excludeList()->commitEdit(0, "keep*"));
    dialog.subDirsBox()->setChecked(false);
    dialog.deleteEmptyDirsBox()->setChecked(false);
    dialog.ageFilter()->youngerBox()->setChecked(true);
    dialog.ageFilter()->amountField()->setValue(2);
    dialog.ageFilter()->unitBox()->setCurrentIndex(
        dialog.ageFilter()->unitBox()->findData(kTuHours));
    pressOk(dialog);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(job.modified());
    const DeleteFilesSettings& stored = remove.settings();
    EXPECT_EQ(stored.folders, "/var/spool/x\n/tmp/old");
    EXPECT_EQ(stored.includes, "*.bak");
    EXPECT_EQ(stored.excludes, "keep*");
    EXPECT_EQ(stored.age, (AgeFilter{2, kTuHours, true, false}));
    EXPECT_FALSE(stored.subDirs || stored.deleteEmptyDirs);
    // deleteEmptySubDirs was not touched and stays set.
    EXPECT_TRUE(stored.deleteEmptySubDirs);

    const std::string form = fileForm();
    // Folders become DIR elements, file patterns FILE elements, and the age unit and flags become
    // elements holding the unit name or 1 or 0.
    for (const char* expected :
         {"<DIR Name=\"/var/spool/x\"", "<FILE Name=\"keep*\"", "<DeltaUnit>Hours</DeltaUnit>",
          "<DeleteEmptyDirs>0</DeleteEmptyDirs>", "<YoungerThanDelta>1</YoungerThanDelta>"}) {
        EXPECT_NE(form.find(expected), std::string::npos) << expected;
    }
    auto again = reloaded();
    // The object read back must equal the stored settings in full.
    EXPECT_EQ(dynamic_cast<ACTION_DELETE_FILES*>(again->findObject(remove.name()))->settings(),
              stored);
}

TEST_F(DeleteFilesDialogTest, EveryListRefusesItsOwnDuplicatesOnly) {
    DeleteFilesSettings settings;
    settings.folders = "/a";
    settings.includes = "*.txt";
    remove.setSettings(settings);
    DeleteFilesDialog dialog(nullptr, remove, context);
    dialog.folderList()->addRow();
    // A new folder row may not repeat "/a" from its own list, but the exclude list accepts "*.txt"
    // even though the include list holds it.
    EXPECT_FALSE(dialog.folderList()->commitEdit(1, "/a"));
    dialog.excludeList()->addRow();
    EXPECT_TRUE(dialog.excludeList()->commitEdit(0, "*.txt"));
    // An empty include entry is refused with NeedFileName, which is recorded after the DoubleEntry
    // box above.
    EXPECT_FALSE(dialog.includeList()->commitEdit(0, ""));
    EXPECT_EQ(boxKeys(), (std::vector<std::string>{"DoubleEntry", "NeedFileName"}));
}

} // namespace
} // namespace ravelin::testing
