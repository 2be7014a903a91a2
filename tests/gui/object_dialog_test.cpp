// The common part of every property dialog, on a small dialog with one text field.

#include "gui/dialog_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace ravelin::testing {
namespace {

// A minimal ObjectDialog with two text fields, so the tests can watch the shared dialog logic on
// its own: validate can be made to fail on demand, and apply counts how often it was reached.
class OneFieldDialog : public ObjectDialog {
public:
    OneFieldDialog(OBJECT& object, const DialogContext& context)
        : ObjectDialog(nullptr, object, context, kCommonAction) {
        field = new QLineEdit;
        other = new QLineEdit;
        // The field is added before the other one, which is the order the tab-chain test expects
        // between them.
        body()->addWidget(field);
        body()->addWidget(other);
    }
    QLineEdit* field;
    QLineEdit* other;
    // When set, validate fails through refuse with the key "SomeFault" and names this dialog's
    // field.
    bool refuseNext = false;
    int applied = 0;

protected:
    // With refuseNext false the check passes without calling refuse; otherwise refuse's return
    // value decides, and the tests expect it to refuse.
    bool validate() override { return !refuseNext || refuse("SomeFault", field); }
    void apply() override { ++applied; }
};

using ObjectDialogTest = DialogTest;

TEST_F(ObjectDialogTest, OkTakesOverTheCommonSettingsAndMarksTheJobModified) {
    OBJECT& object = addObject(KindCode::Wait, "Wait here");
    OneFieldDialog dialog(object, context);
    EXPECT_EQ(dialog.nameField()->text(), "Wait here");
    EXPECT_TRUE(dialog.activeBox()->isChecked());
    dialog.nameField()->setText("Renamed");
    dialog.qualifierField()->setText("Q");
    dialog.protocolFileField()->setText("/tmp/p.txt");
    dialog.activeBox()->setChecked(false);
    dialog.clearVarsBox()->setChecked(true);
    dialog.createVarsBox()->setChecked(false);
    // OK should copy the name, qualifier, protocol file and the three flags into the object, call
    // apply once and mark the job as modified.
    pressOk(dialog);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.applied, 1);
    EXPECT_TRUE(job.modified());
    const auto copy = reloaded();
    // The object added above is the copy's only object, so front() is that object.
    const OBJECT& back = *copy->objects().front();
    EXPECT_EQ(back.name(), "Renamed");
    EXPECT_EQ(back.qualifier(), "Q");
    EXPECT_EQ(back.protocolFile(), "/tmp/p.txt");
    EXPECT_FALSE(back.active());
    EXPECT_TRUE(back.clearVars());
    EXPECT_FALSE(back.createVars());
}

TEST_F(ObjectDialogTest, ANameAnotherObjectHasIsRefusedAndTheDialogStaysOpen) {
    addObject(KindCode::Wait, "Timer");
    OBJECT& object = addObject(KindCode::Wait, "Other");
    OneFieldDialog dialog(object, context);
    // The typed "  timer " clashes with the other object's "Timer", so the name check ignores
    // surrounding spaces and letter case.
    dialog.nameField()->setText("  timer ");
    // The dialog is shown first so that isVisible afterwards really shows it stayed open.
    dialog.show();
    pressOk(dialog);

    EXPECT_EQ(boxKeys(), std::vector<std::string>{"DoubleObjectName"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.applied, 0);
    // A refused OK takes over nothing: the name is unchanged, apply never ran and the job is not
    // marked modified.
    EXPECT_EQ(object.name(), "Other");
    EXPECT_FALSE(job.modified());
}

TEST_F(ObjectDialogTest, KeepingTheOwnNameInAnotherCaseIsNoClash) {
    OBJECT& object = addObject(KindCode::Wait, "Timer");
    OneFieldDialog dialog(object, context);
    // The object's own name does not count as a clash, so "Timer" can become "TIMER".
    dialog.nameField()->setText("TIMER");
    pressOk(dialog);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(object.name(), "TIMER");
}

TEST_F(ObjectDialogTest, AFailedCheckComesBeforeTheNameCheckAndTakesOverNothing) {
    addObject(KindCode::Wait, "Taken");
    OBJECT& object = addObject(KindCode::Wait, "Mine");
    OneFieldDialog dialog(object, context);
    // validate fails first, so only "SomeFault" is reported, although "Taken" would also clash
    // with the other object's name.
    dialog.refuseNext = true;
    dialog.nameField()->setText("Taken");
    dialog.show();
    pressOk(dialog);
    EXPECT_EQ(boxKeys(), std::vector<std::string>{"SomeFault"});
    // The field given to refuse should get the focus. It can only have focus while the window is
    // active, hence the second alternative.
    EXPECT_TRUE(dialog.field->hasFocus() || !dialog.isActiveWindow());
    EXPECT_EQ(object.name(), "Mine");
}

TEST_F(ObjectDialogTest, ReadOnlyJobDisablesOk) {
    job.SetProperty(TASKPOOL::kPropReadOnly, "1");
    OBJECT& object = addObject(KindCode::Wait);
    OneFieldDialog dialog(object, context);
    EXPECT_FALSE(dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled());
    dialog.nameField()->setText("Changed");
    dialog.accept(); // even a programmatic accept changes nothing
    // The name stays the one addObject gave it, which the test expects to be the kind's name from
    // the catalogue's resource strings.
    EXPECT_EQ(object.name(), kindName(object.kind(), env->catalogue().resourceStrings()));
}

TEST_F(ObjectDialogTest, CancelLeavesTheObjectUnchanged) {
    OBJECT& object = addObject(KindCode::Wait, "Same");
    // The file form is captured before the dialog opens, and Cancel must leave it identical text.
    const std::string before = fileForm();
    OneFieldDialog dialog(object, context);
    dialog.nameField()->setText("Changed");
    dialog.activeBox()->setChecked(false);
    dialog.buttons()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(fileForm(), before);
    EXPECT_FALSE(job.modified());
}

TEST_F(ObjectDialogTest, InsertPutsTheReferenceAtTheCaretOfTheLastFocusedField) {
    OBJECT& object = addObject(KindCode::Wait);
    OneFieldDialog dialog(object, context);
    dialog.show();
    dialog.activateWindow();
    dialog.field->setText("ab");
    dialog.field->setFocus();
    // Focus arrives through the event loop after the window is activated, so the test polls for it
    // before it sets the caret.
    ASSERT_TRUE(waitFor([&] { return dialog.field->hasFocus(); }));
    dialog.field->setCursorPosition(1);
    // The reference goes in braces at the caret: "ab" with the caret at 1 becomes "a{Sys.Date}b".
    dialog.insertReference("Sys.Date");
    EXPECT_EQ(dialog.field->text(), "a{Sys.Date}b");

    dialog.insertReference(""); // a blank choice inserts nothing
    EXPECT_EQ(dialog.field->text(), "a{Sys.Date}b");

    // An explicit target overrides the last focused field, so "x" lands in the empty other field
    // as "{x}".
    dialog.setInsertTarget(dialog.other);
    dialog.insertReference("x");
    EXPECT_EQ(dialog.other->text(), "{x}");
    EXPECT_EQ(dialog.field->text(), "a{Sys.Date}b");
}

TEST_F(ObjectDialogTest, VariableListsOfferPredecessorsAndGlobalStores) {
    OBJECT& timer = addObject(KindCode::Timer);
    timer.SetProperty(OBJECT::kPropQualifier, "T");
    OBJECT& object = addObject(KindCode::Wait);
    // The link makes the timer a predecessor, so its variables, named after its qualifier "T", are
    // offered.
    job.addLink(*timer.firstPlugOfType(PlugType::Output), *object.firstPlugOfType(PlugType::Input));
    env->globals().par().setText("Par.Folder", "x");
    OneFieldDialog dialog(object, context);
    EXPECT_NE(dialog.visibleVariablesBox()->findText("T.TotalTimesFired"), -1);
    EXPECT_EQ(dialog.visibleVariablesBox()->itemText(0), ""); // the blank choice
    // A count above 1 means at least one real system variable besides the blank first entry.
    EXPECT_GT(dialog.sysVariablesBox()->count(), 1);
    EXPECT_NE(dialog.parVariablesBox()->findText("Par.Folder"), -1);
}

TEST_F(ObjectDialogTest, TheEnvironmentIsListedAlphabeticallyWhateverTheCase) {
    for (const char* name : {"Env.zeta", "Env.Alpha", "Env.beta", "Env.ALPHA"}) {
        env->globals().env().setText(name, "x");
    }
    OneFieldDialog dialog(addObject(KindCode::Wait), context);
    QStringList listed;
    // The loop starts at 1 to skip the blank first entry.
    for (int i = 1; i < dialog.envVariablesBox()->count(); ++i) {
        listed << dialog.envVariablesBox()->itemText(i);
    }
    QStringList sorted = listed;
    // The order compares without case first and breaks ties by a case-sensitive comparison, where
    // uppercase sorts before lowercase: Env.ALPHA, Env.Alpha, Env.beta, Env.zeta.
    std::ranges::sort(sorted, [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    EXPECT_EQ(listed, sorted);
    const auto at = [&listed](const char* name) { return listed.indexOf(name); };
    EXPECT_LT(at("Env.ALPHA"), at("Env.Alpha"));
    EXPECT_LT(at("Env.Alpha"), at("Env.beta"));
    EXPECT_LT(at("Env.beta"), at("Env.zeta"));
}

TEST_F(ObjectDialogTest, TabGoesFromTheCommonFieldsThroughTheDialogsOwnToTheVariables) {
    OBJECT& object = addObject(KindCode::Wait);
    OneFieldDialog dialog(object, context);
    dialog.show();
    // Following nextInFocusChain from the name field round the ring until it comes back gives the
    // tab order.
    std::vector<QWidget*> chain{dialog.nameField()};
    for (QWidget* w = dialog.nameField()->nextInFocusChain(); w != dialog.nameField();
         w = w->nextInFocusChain()) {
        chain.push_back(w);
    }
    const auto position = [&](QWidget* widget) {
        // A widget that is not in the chain gets the position chain.size(), so it sorts after
        // every widget that is.
        return std::find(chain.begin(), chain.end(), widget) - chain.begin();
    };
    EXPECT_LT(position(dialog.activeBox()), position(dialog.field));
    EXPECT_LT(position(dialog.field), position(dialog.other));
    EXPECT_LT(position(dialog.other), position(dialog.visibleVariablesBox()));
    EXPECT_LT(position(dialog.parVariablesBox()),
              position(dialog.buttons()->button(QDialogButtonBox::Ok)));
}

} // namespace
} // namespace ravelin::testing
