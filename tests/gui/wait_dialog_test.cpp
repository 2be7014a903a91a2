/*
 * Tests for the wait dialog. Every field must be stored and survive a reload. Each mode shows its
 * own panel, and only the file and folder modes show the upper-limit caption. The size-watch
 * fields are enabled only while their check box is ticked. Unit and mode values the boxes do not
 * offer must survive an untouched OK.
 */
#include "core/time_units.h"
#include "dialogs/wait_dialog.h"
#include "gui/dialog_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <tuple>

namespace ravelin::testing {
namespace {

using namespace wait_mode;

class WaitDialogTest : public DialogTest {
protected:
    ACTION_WAIT& wait = dynamic_cast<ACTION_WAIT&>(addObject(KindCode::Wait, "Wait"));
};

// Unlike the timer tests' helper this one does not check: an unlisted value leaves the box at -1.
void choose(QComboBox* box, int value) {
    box->setCurrentIndex(box->findData(value));
}

TEST_F(WaitDialogTest, OkStoresEveryFieldAndTheFileFormKeepsThem) {
    WaitDialog dialog(nullptr, wait, context);
    choose(dialog.modeBox(), kFileExist);
    dialog.timeField()->setValue(90);
    choose(dialog.unitBox(), kTuMinutes);
    dialog.fileField()->setText("/data/in/ready.flag");
    dialog.fileSizeBox()->setChecked(true);
    dialog.fileSizeTimeField()->setValue(5);
    choose(dialog.fileSizeUnitBox(), kTuHours);
    dialog.folderField()->setText("/data/out");
    pressOk(dialog);

    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // Aggregate order: mode, time, unit, file, folder, size watch, size time, size unit.
    const WaitSettings expected{kFileExist,  90,   kTuMinutes, "/data/in/ready.flag",
                                "/data/out", true, 5,          kTuHours};
    EXPECT_EQ(wait.settings(), expected);
    EXPECT_TRUE(job.modified());
    auto copy = reloaded();
    EXPECT_EQ(dynamic_cast<ACTION_WAIT&>(*copy->findObject("Wait")).settings(), expected);
    // The mode is stored in the file form under its keyword.
    EXPECT_NE(fileForm().find("<Mode>fileexist</Mode>"), std::string::npos);
}

TEST_F(WaitDialogTest, ModeShowsItsPanelAndTheUpperLimitCaption) {
    WaitDialog dialog(nullptr, wait, context);
    dialog.show();
    // Fixed time uses page 0 without the caption; file and folder waits use pages 1 and 2 and show
    // it.
    for (const auto& [mode, page, limit] :
         {std::tuple{kFixTime, 0, false}, std::tuple{kFileExist, 1, true},
          std::tuple{kDirExist, 2, true}}) {
        choose(dialog.modeBox(), mode);
        EXPECT_EQ(dialog.panels()->currentIndex(), page) << mode;
        EXPECT_EQ(dialog.limitCaption()->isVisible(), limit) << mode;
    }
    // After the loop the folder mode's page is current and holds the folder field.
    EXPECT_TRUE(dialog.panels()->currentWidget()->isAncestorOf(dialog.folderField()));
}

TEST_F(WaitDialogTest, SizeWatchFieldsFollowTheCheckBox) {
    WaitDialog dialog(nullptr, wait, context);
    EXPECT_FALSE(dialog.fileSizeTimeField()->isEnabled());
    EXPECT_FALSE(dialog.fileSizeUnitBox()->isEnabled());
    dialog.fileSizeBox()->setChecked(true);
    EXPECT_TRUE(dialog.fileSizeTimeField()->isEnabled());
    EXPECT_TRUE(dialog.fileSizeUnitBox()->isEnabled());
}

TEST_F(WaitDialogTest, ValuesTheDialogDoesNotOfferSurviveOk) {
    // Written by hand into a file: weeks, and a mode keyword no box offers.
    wait.SetPropertyByName("Unit", "Weeks");
    wait.SetPropertyByName("Mode", "sometime");
    const WaitSettings before = wait.settings();
    WaitDialog dialog(nullptr, wait, context);
    EXPECT_EQ(dialog.unitBox()->currentData().toInt(), kTuWeeks);
    pressOk(dialog);
    EXPECT_EQ(wait.settings(), before);
}

} // namespace
} // namespace ravelin::testing
