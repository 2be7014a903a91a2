// What the action dialogs share: Cancel keeps the object as it was, a job set up only through
// them runs, and their file choosers remember where they were.

#include "core/job_run.h"
#include "dialogs/assign_dialog.h"
#include "dialogs/gui_kinds.h"
#include "dialogs/list_editor.h"
#include "dialogs/read_file_dialog.h"
#include "dialogs/wait_dialog.h"
#include "dialogs/write_file_dialog.h"
#include "dialogs/write_log_dialog.h"
#include "gui/dialog_fixture.h"
#include "gui/file_dialog_samples.h"
#include "gui/modal_answer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextCursor>
#include <fstream>
#include <sstream>

namespace ravelin::testing {
namespace {

// Changes every field of the dialog a person could change.
void changeEverything(QWidget* dialog) {
    // For every list, select the first row, then press Delete and Swap where the list has them, so
    // a cancelled dialog has list edits to throw away.
    for (auto* list : dialog->findChildren<ListEditor*>()) {
        list->setCurrentRow(0);
        if (QPushButton* remove = list->button(ListButton::Delete)) {
            remove->click();
        }
        if (QPushButton* swap = list->button(ListButton::Swap)) {
            swap->click();
        }
    }
    for (auto* field : dialog->findChildren<QLineEdit*>()) {
        field->setText("changed");
    }
    for (auto* field : dialog->findChildren<QPlainTextEdit*>()) {
        field->setPlainText("changed");
    }
    for (auto* box : dialog->findChildren<QCheckBox*>()) {
        box->toggle();
    }
    for (auto* box : dialog->findChildren<QComboBox*>()) {
        box->setCurrentIndex(box->count() - 1);
    }
    for (auto* field : dialog->findChildren<QSpinBox*>()) {
        field->setValue(field->value() + 7);
    }
    // Clicks every checkable button that is not yet checked; in an exclusive group, the last one
    // found ends up checked.
    for (auto* radio : dialog->findChildren<QAbstractButton*>()) {
        if (radio->isCheckable() && !radio->isChecked()) {
            radio->click();
        }
    }
}

using ActionDialogsTest = DialogTest;

TEST_F(ActionDialogsTest, CancelLeavesTheObjectAsItWas) {
    struct Case {
        KindCode kind;
        void (*fill)(OBJECT&); // lists to change; nullptr: the defaults do
    };
    const Case cases[] = {
        {KindCode::Wait, nullptr},
        {KindCode::WriteLog, nullptr},
        {KindCode::Popup, nullptr},
        {KindCode::ReadFile, nullptr},
        {KindCode::WriteFile, nullptr},
        {KindCode::Assign, nullptr},
        {KindCode::CopyFiles, sampleCopyFiles},
        {KindCode::DeleteFiles, sampleDeleteFiles},
        {KindCode::RenameFiles, sampleRenameFiles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        OBJECT& object = addObject(c.kind);
        if (c.fill != nullptr) {
            c.fill(object);
            // Clearing the flag after filling lets the check after Cancel see only what the dialog
            // did.
            job.setModified(false);
        }
        const std::string before = fileForm();
        // The handler gets the dialog that openPropertyDialog shows, changes every field and
        // presses Cancel, after which openPropertyDialog reports false.
        answerModals({[](QWidget* dialog) {
            changeEverything(dialog);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        }});
        EXPECT_FALSE(openPropertyDialog(nullptr, object, context));
        EXPECT_EQ(fileForm(), before);
        EXPECT_FALSE(job.modified());
    }
}

TEST_F(ActionDialogsTest, JobSetUpThroughTheDialogsRunsAsSetUp) {
    OBJECT& start = addObject(KindCode::Immediate);
    OBJECT& assign = addObject(KindCode::Assign);
    OBJECT& write = addObject(KindCode::WriteFile);
    // The immediate start feeds the assignment, which feeds the file write, so a run passes
    // through both.
    job.addLink(*start.firstPlugOfType(PlugType::Output), *assign.firstPlugOfType(PlugType::Input));
    job.addLink(*assign.firstPlugOfType(PlugType::Output), *write.firstPlugOfType(PlugType::Input));
    const auto output = folder.path() / "out.txt";

    answerModals({[](QWidget* modal) {
        auto* dialog = dynamic_cast<AssignDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->variableField()->setText("Greeting");
        dialog->valueBox()->setEditText("Welt");
        pressOk(*dialog);
    }});
    ASSERT_TRUE(openPropertyDialog(nullptr, assign, context));
    answerModals({[&](QWidget* modal) {
        auto* dialog = dynamic_cast<WriteFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->fileField()->setText(QString::fromStdString(output.string()));
        dialog->textField()->setPlainText("Hallo ");
        // The cursor moves to the end so the inserted reference to Greeting follows "Hallo ".
        dialog->textField()->moveCursor(QTextCursor::End);
        dialog->visibleVariablesBox()->setCurrentText("Greeting");
        dialog->insertReference(dialog->visibleVariablesBox()->currentText());
        pressOk(*dialog);
    }});
    ASSERT_TRUE(openPropertyDialog(nullptr, write, context));

    // The job is saved and loaded by a separate JobRun, so only what the dialogs stored in the job
    // reaches the run.
    const auto jobFile = folder.path() / "job.atp";
    ASSERT_TRUE(saveJobFile(job, jobFile, false).ok());
    RunContext runContext{ui, env->catalogue(), env->clock(), env->globals()};
    JobRun run(standardKinds(), runContext);
    ASSERT_TRUE(run.load(jobFile).ok());
    ASSERT_TRUE(run.start(4));
    StopSignal stop;
    // After the run reaches idle, the file must hold "Hallo " followed by the value assigned to
    // Greeting.
    EXPECT_EQ(run.runUntil(stop, [&] { return run.idle(); }), RunEnd::Finished);
    run.end();
    std::ifstream in(output, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "Hallo Welt");
}

// Opens Dialog on object (a Kind) and hands out its file field.
template <class Dialog, class Kind>
std::unique_ptr<ObjectDialog> openOn(OBJECT& object, const DialogContext& dialogContext,
                                     QLineEdit*& field) {
    // A dynamic_cast to a reference throws std::bad_cast when object is not a Kind.
    auto dialog = std::make_unique<Dialog>(nullptr, dynamic_cast<Kind&>(object), dialogContext);
    field = dialog->fileField();
    return dialog;
}

TEST_F(ActionDialogsTest, FileChoosersRememberTheirFolderUnderTheirOwnName) {
    struct Case {
        KindCode kind;
        const char* valueName;
        std::unique_ptr<ObjectDialog> (*open)(OBJECT&, const DialogContext&, QLineEdit*&);
    };
    // Each chooser stores its folder under valueName; Wait and WriteLog share WatchFile.
    const Case cases[] = {
        {KindCode::Wait, "WatchFile", openOn<WaitDialog, ACTION_WAIT>},
        {KindCode::ReadFile, "ReadFile", openOn<ReadFileDialog, ACTION_READ_FILE>},
        {KindCode::WriteFile, "WriteFile", openOn<WriteFileDialog, ACTION_WRITE_FILE>},
        {KindCode::WriteLog, "WatchFile", openOn<WriteLogDialog, ACTION_WRITE_LOG>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valueName);
        // A folder per kind makes each case's stored path differ from the one the previous case
        // left.
        const std::string subFolder = "chosen-" + std::to_string(static_cast<int>(c.kind));
        folder.write(subFolder + "/data.txt", "x");
        const QString chosen =
            QString::fromStdString((folder.path() / subFolder / "data.txt").string());
        QLineEdit* field = nullptr;
        auto dialog = c.open(addObject(c.kind), context, field);
        if (auto* log = dynamic_cast<WriteLogDialog*>(dialog.get())) {
            // The write-log dialog is switched to its file destination before its chooser is used.
            log->destinations()->button(log_dest::kFile)->click();
        }
        answerModals({[&](QWidget* modal) {
            auto* chooser = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(chooser, nullptr);
            chooser->selectFile(chosen);
            static_cast<QDialog*>(chooser)->accept(); // QFileDialog hides its accept()
        }});
        // The choose button is found by object name within the file field's parent.
        field->parentWidget()->findChild<QPushButton*>("chooseButton")->click();
        EXPECT_EQ(field->text(), chosen);
        // The setting holds the folder of the chosen file, not the file itself.
        EXPECT_EQ(env->settings().readString("Settings", c.valueName, ""),
                  (folder.path() / subFolder).string());
    }
}

} // namespace
} // namespace ravelin::testing
