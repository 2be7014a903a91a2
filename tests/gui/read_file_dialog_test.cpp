/*
 * Checks the read-file action's dialog. OK stores the file name, the mode, the line range and the
 * option bits, and they survive the file form and a reload. The range fields are enabled only in
 * the range mode, and a blank file name is refused without changing the object.
 */
#include "dialogs/read_file_dialog.h"
#include "gui/dialog_fixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

namespace ravelin::testing {
namespace {

using namespace read_file_mode;

class ReadFileDialogTest : public DialogTest {
protected:
    ACTION_READ_FILE& readFile =
        dynamic_cast<ACTION_READ_FILE&>(addObject(KindCode::ReadFile, "Read"));
};

TEST_F(ReadFileDialogTest, OkStoresEveryFieldAndTheFileFormKeepsThem) {
    // A bit no check box stands for stays as it is.
    readFile.SetPropertyByName("Options", "0x1C");
    ReadFileDialog dialog(nullptr, readFile, context);
    dialog.fileField()->setText("/data/{Par.Name}.csv");
    dialog.modes()->button(kLineRange)->click();
    dialog.lineFromField()->setValue(3);
    dialog.lineToField()->setValue(5);
    dialog.optionBox(0)->setChecked(true);
    dialog.optionBox(3)->setChecked(false);
    pressOk(dialog);

    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const ReadFileSettings expected{kLineRange, "/data/{Par.Name}.csv", 3, 5, 0x15};
    EXPECT_EQ(readFile.settings(), expected);
    // The options are written as hexadecimal text in the file form.
    EXPECT_NE(fileForm().find("<Options>0x15</Options>"), std::string::npos);
    auto copy = reloaded();
    EXPECT_EQ(dynamic_cast<ACTION_READ_FILE&>(*copy->findObject("Read")).settings(), expected);
}

TEST_F(ReadFileDialogTest, RangeFieldsOnlyInTheRangeMode) {
    ReadFileDialog dialog(nullptr, readFile, context);
    // Only kLineRange enables the from and to fields; the entire-file and last-line modes disable
    // both.
    for (auto [mode, enabled] :
         {std::pair{kEntire, false}, std::pair{kLineRange, true}, std::pair{kLastLine, false}}) {
        dialog.modes()->button(mode)->click();
        EXPECT_EQ(dialog.lineFromField()->isEnabled(), enabled) << mode;
        EXPECT_EQ(dialog.lineToField()->isEnabled(), enabled) << mode;
    }
}

TEST_F(ReadFileDialogTest, BlankFileNameIsRefused) {
    const ReadFileSettings before = readFile.settings();
    ReadFileDialog dialog(nullptr, readFile, context);
    // A name of spaces alone counts as blank.
    dialog.fileField()->setText("  ");
    dialog.modes()->button(kLastLine)->click();
    pressOk(dialog);
    EXPECT_EQ(boxKeys(), std::vector<std::string>{"NeedFileName"});
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // After the refusal the object's settings still equal the ones taken before the dialog opened.
    EXPECT_EQ(readFile.settings(), before);
}

} // namespace
} // namespace ravelin::testing
