/*
 * Tests for the write-log dialog. OK stores the class, the destination, the file name with its
 * placeholder and the text. The file form writes the destination as an attribute, and a reload
 * keeps it. The file field is enabled only while the log-file destination is chosen, and is off
 * again when the application log is picked.
 */
#include "dialogs/write_log_dialog.h"
#include "gui/dialog_fixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ravelin::testing {
namespace {

class WriteLogDialogTest : public DialogTest {
protected:
    ACTION_WRITE_LOG& writeLog =
        dynamic_cast<ACTION_WRITE_LOG&>(addObject(KindCode::WriteLog, "Log"));
};

TEST_F(WriteLogDialogTest, OkStoresEveryFieldAndTheFileFormKeepsThem) {
    WriteLogDialog dialog(nullptr, writeLog, context);
    dialog.destinations()->button(log_dest::kFile)->click();
    dialog.fileField()->setText("/var/log/jobs/{Sys.Date.YYYYMMDD}.log");
    dialog.classes()->button(log_class::kWarning)->click();
    dialog.textField()->setPlainText("Backup done");
    pressOk(dialog);

    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // Aggregate order: class, destination, file, text.
    const WriteLogSettings expected{log_class::kWarning, log_dest::kFile,
                                    "/var/log/jobs/{Sys.Date.YYYYMMDD}.log", "Backup done"};
    EXPECT_EQ(writeLog.settings(), expected);
    // The destination is written as an attribute keyword.
    EXPECT_NE(fileForm().find("Dest=\"file\""), std::string::npos);
    auto copy = reloaded();
    EXPECT_EQ(dynamic_cast<ACTION_WRITE_LOG&>(*copy->findObject("Log")).settings(), expected);
}

TEST_F(WriteLogDialogTest, FileFieldOnlyForTheLogFileDestination) {
    WriteLogDialog dialog(nullptr, writeLog, context);
    EXPECT_FALSE(dialog.fileField()->isEnabled()); // the system log by default
    dialog.destinations()->button(log_dest::kFile)->click();
    EXPECT_TRUE(dialog.fileField()->isEnabled());
    // Choosing another destination disables the field again.
    dialog.destinations()->button(log_dest::kAppLog)->click();
    EXPECT_FALSE(dialog.fileField()->isEnabled());
}

} // namespace
} // namespace ravelin::testing
