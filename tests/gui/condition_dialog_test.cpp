// The condition's and the stop object's dialogs.

#include "core/comparison_operators.h"
#include "core/engine.h"
#include "dialogs/condition_dialog.h"
#include "dialogs/gui_kinds.h"
#include "gui/dialog_fixture.h"
#include "gui/modal_answer.h"
#include "objects/flow/flowctl_condition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <algorithm>
#include <functional>

namespace ravelin::testing {
namespace {

using namespace condition_mode;

// Every test starts from a job holding one condition object made by addObject, so it has its plugs
// and a default name, and the job is unmodified.
class ConditionDialogTest : public DialogTest {
protected:
    FLOWCTL_CONDITION& condition = static_cast<FLOWCTL_CONDITION&>(addObject(KindCode::Condition));

    // Stores a raw comparison list in variable-compare mode, as a loaded file would hold it: lines
    // are separated by \n, and each line holds variable, operator keyword and value separated by
    // \t.
    void setComparisons(std::string list) {
        ConditionSettings settings = condition.settings();
        settings.mode = kVarCompare;
        settings.comparisons = std::move(list);
        condition.setSettings(settings);
        // Cleared after setSettings so that a later modified() check reflects only what a dialog
        // did.
        job.setModified(false);
    }
    // The operator is chosen by item data, the compare_op code, through findData, so the test does
    // not depend on the order or wording of the items.
    static void setRow(ConditionDialog& dialog, int row, const char* variable, int op,
                       const char* value) {
        dialog.row(row).variable->setEditText(variable);
        dialog.row(row).op->setCurrentIndex(dialog.row(row).op->findData(op));
        dialog.row(row).value->setText(value);
    }
};

// Rows 0 and 2 are filled and row 1 is left blank, so the stored list has just two lines,
// "Q.Count\tGT\t3" and "Q.Name\tEMPTY\t": the blank row is dropped, and an operator without a
// value still ends with a tab.
TEST_F(ConditionDialogTest, OkStoresModePromptsRowsAndPathsAsTheFileFormKeepsThem) {
    ConditionDialog dialog(nullptr, condition, context);
    dialog.modeBox()->setCurrentIndex(dialog.modeBox()->findData(kVarCompare));
    // Choosing the mode by its data switches the stacked panels; the current page must be the one
    // that holds row 0's operator box.
    EXPECT_EQ(dialog.panels()->currentWidget(), dialog.row(0).op->parentWidget());
    setRow(dialog, 0, "Q.Count", compare_op::kGreater, "3");
    setRow(dialog, 2, "Q.Name", compare_op::kEmpty, "");
    dialog.promptTrueField()->setText("ja");
    dialog.promptFalseField()->setText("nein");
    dialog.fileField()->setText("{Par.Dir}/a.txt"); // stored as entered
    pressOk(dialog);

    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(job.modified());
    // The reloaded job has a single object, so front() is the condition read back from the file
    // form.
    const auto copy = reloaded();
    const auto& back = static_cast<const FLOWCTL_CONDITION&>(*copy->objects().front());
    EXPECT_EQ(back.settings().mode, kVarCompare);
    EXPECT_EQ(condition.settings().comparisons, "Q.Count\tGT\t3\nQ.Name\tEMPTY\t");
    EXPECT_NE(fileForm().find("Var=\"Q.Name\" Op=\"EMPTY\""), std::string::npos) << fileForm();
    EXPECT_EQ(back.settings().promptTrue, "ja");
    EXPECT_EQ(back.settings().promptFalse, "nein");
    EXPECT_EQ(back.settings().file, "{Par.Dir}/a.txt");
    EXPECT_FALSE(back.clearVars());
}

TEST_F(ConditionDialogTest, EachModeShowsItsPanel) {
    ConditionDialog dialog(nullptr, condition, context);
    const auto panelOf = [&](int mode) {
        dialog.modeBox()->setCurrentIndex(dialog.modeBox()->findData(mode));
        return dialog.panels()->currentIndex();
    };
    // The file and directory fields sit two widget levels below their page, hence the double
    // parentWidget.
    EXPECT_EQ(panelOf(kFileExist),
              dialog.panels()->indexOf(dialog.fileField()->parentWidget()->parentWidget()));
    EXPECT_EQ(panelOf(kDirExist),
              dialog.panels()->indexOf(dialog.directoryField()->parentWidget()->parentWidget()));
    // Seven modes are offered in all, and error and out-of-data share page 0.
    EXPECT_EQ(panelOf(kError), 0);
    EXPECT_EQ(panelOf(kOutOfData), 0);
    EXPECT_EQ(dialog.modeBox()->count(), 7);
}

TEST_F(ConditionDialogTest, StoredRowsFillTheDialogAndUnknownOperatorsShowNoComparison) {
    setComparisons("a\tEQV\tb\nc\tLIKE\tx\nd\tNEMPTY\t");
    ConditionDialog dialog(nullptr, condition, context);
    EXPECT_EQ(dialog.row(0).variable->currentText(), "a");
    EXPECT_EQ(dialog.row(0).op->currentData().toInt(), compare_op::kEqualVariable);
    EXPECT_EQ(dialog.row(0).value->text(), "b");
    EXPECT_TRUE(dialog.row(0).value->isEnabled());
    // LIKE is not a known keyword, so that row loads as kNone with its value field disabled, and
    // comparisonList() drops it: only the a and d lines remain.
    EXPECT_EQ(dialog.row(1).op->currentData().toInt(), compare_op::kNone);
    EXPECT_FALSE(dialog.row(1).value->isEnabled());
    EXPECT_FALSE(dialog.row(2).value->isEnabled()); // NEMPTY takes no value
    EXPECT_EQ(dialog.comparisonList(), "a\tEQV\tb\nd\tNEMPTY\t");
}

TEST_F(ConditionDialogTest, LinesAndGroupsBeyondTheRowsSurviveOk) {
    // Only a file can hold these; the rows show the first three lines of the first group.
    setComparisons("a\tEQ\t1\tT\nb\tEQ\t2\nc\tEQ\t3\nd\tEQ\t4\x0b"
                   "e\tNE\t5");
    // The first line carries a fourth field "T", and the fourth line and the group after the \x0b
    // separator have no row; all of them are kept as loaded.
    ConditionDialog dialog(nullptr, condition, context);
    // Only row 1 changes, so "b\tEQ\t2" becomes "b2\tLT\t9" while the rest of the list comes back
    // byte for byte.
    setRow(dialog, 1, "b2", compare_op::kLess, "9");
    pressOk(dialog);
    EXPECT_EQ(condition.settings().comparisons, "a\tEQ\t1\tT\nb2\tLT\t9\nc\tEQ\t3\nd\tEQ\t4\x0b"
                                                "e\tNE\t5");
}

TEST_F(ConditionDialogTest, TheVariableBoxesOfferThePredecessorsVariables) {
    // A timer linked from its output to the condition's input is a predecessor, and its variables
    // become choices in the variable boxes.
    OBJECT& timer = addObject(KindCode::Timer);
    job.addLink(*timer.firstPlugOfType(PlugType::Output),
                *condition.firstPlugOfType(PlugType::Input));
    ConditionDialog dialog(nullptr, condition, context);
    EXPECT_NE(dialog.row(0).variable->findText("TotalTimesFired"), -1);
    // Offering a variable does not select it: the edit text stays empty.
    EXPECT_EQ(dialog.row(0).variable->currentText(), "");
}

// Opens object's dialog through the registry and lets edit change it before OK.
void configure(OBJECT& object, const DialogContext& context,
               std::function<void(ObjectDialog&)> edit) {
    // The answer is queued before openPropertyDialog, so it is in place when the dialog is shown;
    // it edits the dialog and then clicks OK, as a user would.
    answerModals({[edit](QWidget* dialog) {
        auto* objectDialog = qobject_cast<ObjectDialog*>(dialog);
        ASSERT_NE(objectDialog, nullptr);
        edit(*objectDialog);
        objectDialog->buttons()->button(QDialogButtonBox::Ok)->click();
    }});
    ASSERT_TRUE(openPropertyDialog(nullptr, object, context));
}

// The condition's input is plug 1, and its outputs are picked by plug value: value 1 leads to
// "Found" and value 0 to "Missing". With the file present, only the true branch may fire.
TEST_F(ConditionDialogTest, AJobConfiguredThroughTheDialogsRunsAsConfigured) {
    folder.write("present.txt", "x");
    OBJECT& start = addObject(KindCode::Immediate);
    OBJECT& yes = addObject(KindCode::Stop);
    OBJECT& no = addObject(KindCode::Stop);
    job.addLink(*start.firstPlugOfType(PlugType::Output), *condition.findPlug(1));
    job.addLink(*condition.firstPlugWithVal(1), *yes.findPlug(1));
    job.addLink(*condition.firstPlugWithVal(0), *no.findPlug(1));
    configure(start, context, [](ObjectDialog& d) { d.nameField()->setText("Go"); });
    configure(yes, context, [](ObjectDialog& d) { d.nameField()->setText("Found"); });
    configure(no, context, [](ObjectDialog& d) { d.nameField()->setText("Missing"); });
    const QString present = QString::fromStdString((folder.path() / "present.txt").string());
    configure(condition, context, [&](ObjectDialog& d) {
        auto& dialog = static_cast<ConditionDialog&>(d);
        dialog.modeBox()->setCurrentIndex(dialog.modeBox()->findData(kFileExist));
        dialog.fileField()->setText(present);
    });

    // The run uses a fresh pool pasted from the file form, so only what the dialogs stored reaches
    // it.
    TASKPOOL run(standardKinds());
    ASSERT_TRUE(pasteJobText(run, fileForm()).ok());
    RunContext world{ui, env->catalogue(), env->clock(), env->globals()};
    run.attachRun(&world);
    run.setInfoLevel(4);
    Engine engine(run);
    ASSERT_TRUE(engine.prepare());
    // At most ten steps, so a job that never goes idle cannot hang the test.
    for (int i = 0; i < 10 && !engine.idle(); ++i) {
        engine.step();
    }
    engine.end();
    // run was declared before world and outlives it, so the pointer to world is cleared first.
    run.attachRun(nullptr);
    std::vector<std::string> lines;
    for (const RunInfoLine& line : ui.runInfoLines) {
        lines.push_back(line.key + " " + line.objectName);
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ImmediateFired Go"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CondTrue Bedingung"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Stop Found"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Stop Missing"), lines.end());
}

struct PlainDialogCase {
    KindCode kind;
    const char* tag;
};

class PlainDialogTest : public DialogTest, public ::testing::WithParamInterface<PlainDialogCase> {};

TEST_P(PlainDialogTest, NameAndActiveRoundTripThroughTheRegistry) {
    OBJECT& object = addObject(GetParam().kind);
    answerModals({[](QWidget* dialog) {
        auto* objectDialog = qobject_cast<ObjectDialog*>(dialog);
        ASSERT_NE(objectDialog, nullptr);
        objectDialog->nameField()->setText("Ende");
        objectDialog->activeBox()->setChecked(false);
        pressOk(*objectDialog);
    }});
    EXPECT_TRUE(openPropertyDialog(nullptr, object, context));
    const std::string form = fileForm();
    EXPECT_NE(form.find(std::string("<") + GetParam().tag + " "), std::string::npos) << form;
    const auto copy = reloaded();
    EXPECT_EQ(copy->objects().front()->name(), "Ende");
    EXPECT_FALSE(copy->objects().front()->active());
}

// The name generator uses the tag, so the two instances are called STOP and IMMEDIATE.
INSTANTIATE_TEST_SUITE_P(StopAndImmediate, PlainDialogTest,
                         ::testing::Values(PlainDialogCase{KindCode::Stop, "STOP"},
                                           PlainDialogCase{KindCode::Immediate, "IMMEDIATE"}),
                         [](const auto& testCase) { return std::string(testCase.param.tag); });

} // namespace
} // namespace ravelin::testing
