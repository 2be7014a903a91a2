/*
 * Tests for the write-file dialog. A new object opens in create mode. OK stores append mode, the
 * file name and the text with its placeholder and trailing newline, the file form writes the mode
 * as an attribute, and a reload keeps it all. A blank file name is refused with its message, and
 * the settings stay at their defaults.
 */
#include "dialogs/write_file_dialog.h"
#include "gui/dialog_fixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ravelin::testing {
namespace {

using namespace write_file_mode;

class WriteFileDialogTest : public DialogTest {
protected:
    ACTION_WRITE_FILE& writeFile =
        dynamic_cast<ACTION_WRITE_FILE&>(addObject(KindCode::WriteFile, "Write"));
};

TEST_F(WriteFileDialogTest, OkStoresEveryFieldAndTheFileFormKeepsThem) {
    WriteFileDialog dialog(nullptr, writeFile, context);
    EXPECT_TRUE(dialog.modes()->button(kCreate)->isChecked());
    dialog.fileField()->setText("/out/report.txt");
    dialog.modes()->button(kAppend)->click();
    dialog.textField()->setPlainText("Line {Nr}\n");
    pressOk(dialog);

    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // Aggregate order: mode, file, text.
    const WriteFileSettings expected{kAppend, "/out/report.txt", "Line {Nr}\n"};
    EXPECT_EQ(writeFile.settings(), expected);
    EXPECT_NE(fileForm().find("Mode=\"append\""), std::string::npos);
    auto copy = reloaded();
    EXPECT_EQ(dynamic_cast<ACTION_WRITE_FILE&>(*copy->findObject("Write")).settings(), expected);
}

TEST_F(WriteFileDialogTest, BlankFileNameIsRefused) {
    WriteFileDialog dialog(nullptr, writeFile, context);
    dialog.textField()->setPlainText("text");
    pressOk(dialog);
    // Only the file-name message appears, even though text was entered.
    EXPECT_EQ(boxKeys(), std::vector<std::string>{"NeedFileName"});
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Nothing is stored: the settings still equal the defaults.
    EXPECT_EQ(writeFile.settings(), WriteFileSettings{});
}

} // namespace
} // namespace ravelin::testing
