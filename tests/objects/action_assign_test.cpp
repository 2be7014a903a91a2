/*
 * Tests for the assign action. The helper adds an action with a mode, a target name and a value,
 * then Start applies it to a variable store. Integer mode reads a leading number after spaces, and
 * the string and variable modes expand or copy. Formula mode and an unknown mode leave empty text.
 * A blank name or an empty expansion changes nothing, and ClearVars empties the store before the
 * value is read.
 */
#include "objects/action_run_fixture.h"
#include "objects/system/action_assign.h"

namespace ravelin {
namespace {

using namespace assign_mode;

class AssignTest : public ActionRunTest {
protected:
    ACTION_ASSIGN& assign(int mode, std::string variable, std::string value) {
        auto& action = add<ACTION_ASSIGN>(KindCode::Assign);
        action.setSettings({mode, std::move(variable), std::move(value)});
        return action;
    }
};

TEST_F(AssignTest, ModesSetTheTargetFromTheExpandedValue) {
    store.setText("Name", "Welt");
    store.setInteger("Count", 7);
    struct Case {
        int mode;
        std::string value;
        DataType type;
        std::string text;
    };
    // "  -12abc" gives -12 and "abc" gives 0. Copying a missing variable gives empty text, and
    // every case keeps the return code ok.
    const Case cases[] = {
        {kInteger, "  -12abc", DataType::Integer, "-12"},
        {kInteger, "abc", DataType::Integer, "0"},
        {kString, "Hallo {Name}", DataType::Text, "Hallo Welt"},
        {kVariable, "Count", DataType::Integer, "7"},
        {kVariable, "Missing", DataType::Text, ""},
        {kFormula, "1+1", DataType::Text, ""},
        {0, "x", DataType::Text, ""},
    };
    for (const Case& c : cases) {
        // Each case works on its own copy, so no case sees an earlier Target.
        VARLIST variables = store;
        assign(c.mode, "Target", c.value).Start(variables);
        EXPECT_EQ(variables.typeOf("Target"), c.type) << c.value;
        EXPECT_EQ(variables.textOf("Target"), c.text) << c.value;
        EXPECT_EQ(variables.returnCode(), returncode::kOk);
    }
}

TEST_F(AssignTest, TargetNameIgnoresQualifierAndCreateVars) {
    auto& action = assign(kString, "Plain.Name", "v");
    action.SetPropertyByName("Qualifier", "Q");
    action.SetPropertyByName("CreateVars", "0");
    action.Start(store);
    EXPECT_EQ(store.textOf("Plain.Name"), "v");
    // The qualifier does not move the stored variable: Q.Plain.Name stays absent.
    EXPECT_FALSE(store.textOf("Q.Plain.Name"));
    // The declaration, however, does carry the qualifier.
    EXPECT_EQ(action.ResultVariables(), "Q.Plain.Name,string");
}

TEST_F(AssignTest, BlankNameOrEmptyExpansionLeavesTheStoreAlone) {
    store.setText("Keep", "me");
    store.setReturnCode(returncode::kError);
    // A blank name, and a value that expands to nothing, each leave the store alone, even with
    // ClearVars set.
    for (auto [variable, value] : {std::pair{" ", "x"}, std::pair{"T", "{Nothing}"}}) {
        auto& action = assign(kString, variable, value);
        action.SetPropertyByName("ClearVars", "1");
        action.Start(store);
        // Only Keep remains and the earlier error code is untouched.
        EXPECT_EQ(store.size(), 1u);
        EXPECT_EQ(store.returnCode(), returncode::kError);
    }
}

TEST_F(AssignTest, ClearVarsEmptiesTheStoreFirst) {
    store.setText("Old", "x");
    auto& action = assign(kVariable, "New", "Old");
    action.SetPropertyByName("ClearVars", "1");
    action.Start(store);
    // The source is gone before it is read.
    EXPECT_FALSE(store.textOf("Old"));
    // ClearVars runs first, so the copy reads a missing variable and gives empty text.
    EXPECT_EQ(store.textOf("New"), "");
}

TEST_F(AssignTest, DeclarationsFollowTheMode) {
    // Integer mode declares long, variable mode declares string whatever the source holds, and
    // formula mode or an empty name declares nothing.
    EXPECT_EQ(assign(kInteger, "N", "1").ResultVariables(), "N,long");
    EXPECT_EQ(assign(kVariable, "N", "M").ResultVariables(), "N,string");
    EXPECT_EQ(assign(kFormula, "N", "1").ResultVariables(), "");
    EXPECT_EQ(assign(kString, "", "1").ResultVariables(), "");
}

} // namespace
} // namespace ravelin
