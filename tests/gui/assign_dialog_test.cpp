/*
 * Exercises the dialog of an ACTION_ASSIGN object added to the fixture's job as Set. It checks the
 * order of the Ok checks, what the dialog writes into the object and into the job file, the value
 * choices offered in variable mode, and the validator on the target name. Message boxes are caught
 * by the fixture and read back as their resource keys through boxKeys.
 */
#include "dialogs/assign_dialog.h"
#include "gui/dialog_fixture.h"
#include "objects/files/action_read_file.h"

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

namespace ravelin::testing {
namespace {

using namespace assign_mode;

class AssignDialogTest : public DialogTest {
protected:
    ACTION_ASSIGN& assign = dynamic_cast<ACTION_ASSIGN&>(addObject(KindCode::Assign, "Set"));
};

// findData returns -1 for a mode the box does not offer, which clears the selection.
void choose(QComboBox* box, int value) {
    box->setCurrentIndex(box->findData(value));
}

TEST_F(AssignDialogTest, OkChecksNameValueIntegerAndSourceInThisOrder) {
    struct Case {
        const char* variable;
        int mode;
        const char* value;
        const char* key; // empty: accepted
    };
    // Each failing case trips exactly one check, so one key is expected. Integers allow a leading
    // minus and leading spaces, but no plus sign, no trailing space and no letters. Variable mode
    // accepts only name characters and dots, with no spaces or braces.
    const Case cases[] = {
        {"", kInteger, "x", "AssignVariableMissing"},
        {"Count", kInteger, " \t", "AssignValueEmpty"},
        {"Count", kInteger, "12abc", "AssignBadInteger"},
        {"Count", kInteger, "-", "AssignBadInteger"},
        {"Count", kInteger, "+5", "AssignBadInteger"},
        {"Count", kInteger, "12 ", "AssignBadInteger"},
        {"Count", kInteger, "  -12", ""},
        {"Copy", kVariable, "Q.Lines Read", "AssignBadVariableName"},
        {"Copy", kVariable, "{Name}", "AssignBadVariableName"},
        {"Copy", kVariable, "Q.File_2", ""},
        {"Text", kString, "{Name} and more", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Boxes and settings are reset for each case, so a rejected case can be compared against
        // empty AssignSettings.
        ui.boxes.clear();
        assign.setSettings({});
        AssignDialog dialog(nullptr, assign, context);
        dialog.variableField()->setText(c.variable);
        choose(dialog.modeBox(), c.mode);
        dialog.valueBox()->setEditText(c.value);
        pressOk(dialog);
        if (*c.key != '\0') {
            EXPECT_EQ(boxKeys(), std::vector<std::string>{c.key});
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            // A rejected Ok leaves the object's settings untouched.
            EXPECT_EQ(assign.settings(), AssignSettings{});
        } else {
            EXPECT_TRUE(ui.boxes.empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(assign.settings(), (AssignSettings{c.mode, c.variable, c.value}));
        }
    }
}

TEST_F(AssignDialogTest, FileFormKeepsWhatOkStored) {
    AssignDialog dialog(nullptr, assign, context);
    dialog.variableField()->setText("Total");
    choose(dialog.modeBox(), kInteger);
    dialog.valueBox()->setEditText("42");
    pressOk(dialog);
    // The file form names the mode with the word integer.
    EXPECT_NE(fileForm().find("Mode=\"integer\""), std::string::npos);
    auto copy = reloaded();
    EXPECT_EQ(dynamic_cast<ACTION_ASSIGN&>(*copy->findObject("Set")).settings(),
              (AssignSettings{kInteger, "Total", "42"}));
}

TEST_F(AssignDialogTest, VariableModeOffersThePrecedingResultsAndKeepsTheValue) {
    // A ReadFile object linked ahead of Set, with the qualifier In, supplies the results that
    // variable mode lists.
    OBJECT& reader = addObject(KindCode::ReadFile, "Read");
    reader.SetPropertyByName("Qualifier", "In");
    job.addLink(*reader.firstPlugOfType(PlugType::Output),
                *assign.firstPlugOfType(PlugType::Input));
    AssignDialog dialog(nullptr, assign, context);
    dialog.valueBox()->setEditText("typed");
    choose(dialog.modeBox(), kVariable);
    EXPECT_NE(dialog.valueBox()->findText("In.FileContent"), -1);
    EXPECT_NE(dialog.valueBox()->findText("In.FileName"), -1);
    // Refilling the list on a mode change keeps the typed text, and string mode offers no entries.
    EXPECT_EQ(dialog.valueBox()->currentText(), "typed");
    choose(dialog.modeBox(), kString);
    EXPECT_EQ(dialog.valueBox()->count(), 0);
    EXPECT_EQ(dialog.valueBox()->currentText(), "typed");
}

TEST_F(AssignDialogTest, TargetFieldTakesOnlyNameCharacters) {
    AssignDialog dialog(nullptr, assign, context);
    const QValidator* validator = dialog.variableField()->validator();
    ASSERT_NE(validator, nullptr);
    for (auto [text, state] :
         {std::pair{"Q.Name_2", QValidator::Acceptable}, std::pair{"Na me", QValidator::Invalid},
          std::pair{"{X}", QValidator::Invalid}}) {
        QString input = text;
        int position = 0;
        EXPECT_EQ(validator->validate(input, position), state) << text;
    }
}

} // namespace
} // namespace ravelin::testing
