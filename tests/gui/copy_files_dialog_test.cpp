// The copy action's dialog: every setting reaches the object and its file form, the pair
// dialog's checks, the age-filter rules, and a job set up only through the dialog copying what
// it was told to.

#include "core/job_run.h"
#include "core/time_units.h"
#include "dialogs/age_filter_box.h"
#include "dialogs/copy_files_dialog.h"
#include "dialogs/name_list_editor.h"
#include "dialogs/pair_list_editor.h"
#include "gui/dialog_fixture.h"
#include "gui/modal_answer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace ravelin::testing {
namespace {

// Fills the next modal pair dialog and presses OK.
ModalAnswer enterPair(QString source, QString destination) {
    // Both paths are captured by value because the answer runs later, when the pair dialog is
    // shown; accept() runs the dialog's own checks.
    return [source, destination](QWidget* modal) {
        auto* dialog = qobject_cast<FolderPairDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->sourceField()->setText(source);
        dialog->destinationField()->setText(destination);
        dialog->accept();
    };
}

// Every test starts from a job holding one copy action, unmodified.
class CopyFilesDialogTest : public DialogTest {
protected:
    // dynamic_cast on a reference throws std::bad_cast if the created object is not an
    // ACTION_COPY_FILES.
    ACTION_COPY_FILES& copy = dynamic_cast<ACTION_COPY_FILES&>(addObject(KindCode::CopyFiles));
};

TEST_F(CopyFilesDialogTest, AcceptedSettingsReachTheObjectAndItsFileForm) {
    CopyFilesSettings settings;
    settings.includes = "*.txt";
    copy.setSettings(settings);
    CopyFilesDialog dialog(nullptr, copy, context);
    answerModals({enterPair("/data/in", "/data/out")});
    // Add opens the pair dialog modally, and the queued enterPair answer fills it in and accepts
    // it.
    dialog.pairList()->button(ListButton::Add)->click();
    // includes already holds "*.txt" as row 0, so the new pattern goes into row 1.
    dialog.includeList()->addRow();
    ASSERT_TRUE(dialog.includeList()->commitEdit(1, "*.csv"));
    dialog.excludeList()->addRow();
    ASSERT_TRUE(dialog.excludeList()->commitEdit(0, "~*"));
    dialog.newerThanDestBox()->setChecked(false);
    dialog.destExistsNotBox()->setChecked(true);
    dialog.subDirsBox()->setChecked(false);
    dialog.emptyDirsBox()->setChecked(false);
    dialog.ageFilter()->olderBox()->setChecked(true);
    dialog.ageFilter()->amountField()->setValue(3);
    dialog.ageFilter()->unitBox()->setCurrentIndex(
        dialog.ageFilter()->unitBox()->findData(kTuWeeks));
    pressOk(dialog);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(job.modified());
    const CopyFilesSettings& stored = copy.settings();
    // A pair is stored as source\tdestination, and list entries are joined by \n.
    EXPECT_EQ(stored.folderPairs, "/data/in\t/data/out");
    EXPECT_EQ(stored.includes, "*.txt\n*.csv");
    EXPECT_EQ(stored.excludes, "~*");
    // Amount 3, unit weeks, younger off, older on.
    EXPECT_EQ(stored.age, (AgeFilter{3, kTuWeeks, false, true}));
    EXPECT_FALSE(stored.newerThanDest || stored.subDirs || stored.emptyDirs);
    EXPECT_TRUE(stored.destExistsNot);

    const std::string form = fileForm();
    // Fragments the file form must contain: the pair as a DIR element, the new pattern as a FILE
    // element, and the age unit and flags as elements holding the unit name or 1 or 0.
    for (const char* expected :
         {"<DIR Source=\"/data/in\" Dest=\"/data/out\"", "<FILE Name=\"*.csv\"",
          "<DeltaUnit>Weeks</DeltaUnit>", "<OlderThanDelta>1</OlderThanDelta>",
          "<DestExistsNot>1</DestExistsNot>", "<EmptyDirs>0</EmptyDirs>"}) {
        EXPECT_NE(form.find(expected), std::string::npos) << expected;
    }
    auto again = reloaded();
    // The object read back from the file form must equal the stored settings field for field.
    EXPECT_EQ(dynamic_cast<ACTION_COPY_FILES*>(again->findObject(copy.name()))->settings(), stored);
}

TEST_F(CopyFilesDialogTest, PairDialogRefusesMissingOrEqualFolders) {
    struct Case {
        const char* source;
        const char* destination;
        const char* box; // nullptr: accepted
        bool focusOnSource;
    };
    // Whitespace-only paths count as missing, and "/Data/In" equals "/data/in", so folders are
    // compared without regard to case; focus goes to the field at fault, which is the source for
    // equal folders.
    const Case cases[] = {
        {"", "/b", "NeedSourceDir", true}, {"  ", "", "NeedSourceDir", true},
        {"/a", " ", "NeedDestDir", false}, {"/Data/In", "/data/in", "SourceDirEquDestDir", true},
        {"/a", "/b", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.destination);
        // Cleared for each case so that boxKeys() holds only this case's message.
        ui.boxes.clear();
        FolderPairDialog dialog(nullptr, context, c.source, c.destination);
        // accept() is called directly, which runs the checks without any button.
        dialog.accept();
        EXPECT_EQ(boxKeys(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        EXPECT_EQ(dialog.result(), c.box ? QDialog::Rejected : QDialog::Accepted);
        if (c.box != nullptr) {
            EXPECT_EQ(dialog.focusWidget(),
                      c.focusOnSource ? dialog.sourceField() : dialog.destinationField());
        }
    }
}

TEST_F(CopyFilesDialogTest, YoungerAndOlderExcludeEachOtherAndGateTheAmount) {
    CopyFilesSettings settings;
    settings.age.deltaUnit = kTuQuarters; // offered only because the object holds it
    copy.setSettings(settings);
    CopyFilesDialog dialog(nullptr, copy, context);
    AgeFilterBox& age = *dialog.ageFilter();
    // With neither box checked, amount and unit are disabled; checking older clears younger, and
    // clearing the last checked box disables them again.
    EXPECT_FALSE(age.amountField()->isEnabled() || age.unitBox()->isEnabled());
    age.youngerBox()->setChecked(true);
    EXPECT_TRUE(age.amountField()->isEnabled() && age.unitBox()->isEnabled());
    age.olderBox()->setChecked(true);
    EXPECT_FALSE(age.youngerBox()->isChecked());
    EXPECT_TRUE(age.amountField()->isEnabled());
    age.olderBox()->setChecked(false);
    EXPECT_FALSE(age.amountField()->isEnabled());
    age.youngerBox()->setChecked(true);
    pressOk(dialog);
    // The amount was never touched and comes out as 10, and quarters stay as loaded.
    EXPECT_EQ(copy.settings().age, (AgeFilter{10, kTuQuarters, true, false}));
}

// Only a.txt matches the include pattern; the run goes on until the StatsCopyFiles info line
// appears.
TEST_F(CopyFilesDialogTest, AJobSetUpThroughTheDialogCopiesAsTold) {
    folder.write("in/a.txt", "a");
    folder.write("in/b.log", "b");
    OBJECT& start = addObject(KindCode::Immediate);
    job.addLink(*start.firstPlugOfType(PlugType::Output), *copy.firstPlugOfType(PlugType::Input));
    {
        CopyFilesDialog dialog(nullptr, copy, context);
        answerModals({enterPair(QString::fromStdString((folder.path() / "in").string()),
                                QString::fromStdString((folder.path() / "out").string()))});
        dialog.pairList()->button(ListButton::Add)->click();
        dialog.includeList()->addRow();
        ASSERT_TRUE(dialog.includeList()->commitEdit(0, "*.txt"));
        dialog.destExistsNotBox()->setChecked(true); // new files as well as newer ones
        pressOk(dialog);
    }
    // The job goes through a real file, saved here and loaded again by JobRun.
    ASSERT_EQ(saveJobFile(job, folder.path() / "job.atp", false).status, 0);

    RunContext run{ui, env->catalogue(), env->clock(), env->globals()};
    JobRun jobRun(standardKinds(), run);
    ASSERT_EQ(jobRun.load(folder.path() / "job.atp").status, 0);
    ASSERT_TRUE(jobRun.start(4));
    StopSignal stop;
    jobRun.runUntil(stop, [&] {
        const auto keys = ui.runInfoKeys();
        return std::find(keys.begin(), keys.end(), "StatsCopyFiles") != keys.end();
    });
    jobRun.end();
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "out" / "a.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out" / "b.log"));
}

} // namespace
} // namespace ravelin::testing
