/*
 * Checks how the editor's undo history records, merges, limits and replays changes, and what it
 * tells its owner. Each test starts from A and B, linked from A's output to B's input, and drives
 * JobEdits. It then compares positions, record counts or the fixture's state text around undo and
 * redo.
 */
#include "editor/editor_fixture.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

class EditHistoryTest : public EditorTest {
protected:
    // A sits at (1000, 1000) and B at (2000, 1000); clearing the modified flag after setup lets a
    // test see that later edits set it again.
    EditHistoryTest() {
        a = &place("A", 1000, 1000);
        b = &place("B", 2000, 1000);
        job.addLink(out(*a), in(*b));
        job.setModified(false);
    }
    OBJECT* a;
    OBJECT* b;
};

// Moves of an unchanged selection merge into one record, so one undo takes back both steps.
TEST_F(EditHistoryTest, MovesOfOneSelectionUndoAsOneStep) {
    edits.clickObject(*a, false);
    edits.moveSelection(kKeyboardStep, 0);
    edits.moveSelection(0, kKeyboardStep);
    EXPECT_EQ(edits.history().undoCount(), 1u);
    ASSERT_TRUE(edits.undo());
    EXPECT_EQ(topLeft(*job.objects()[0]), (SheetPoint{1000, 1000}));
}

// The additive click changes the selection, so the second move starts a new record; one undo
// leaves A one step on (1100, a step of 100) and B back at 2000.
TEST_F(EditHistoryTest, ASelectionChangeBetweenMovesStartsANewStep) {
    edits.clickObject(*a, false);
    edits.moveSelection(kKeyboardStep, 0);
    edits.clickObject(*b, true);
    edits.moveSelection(kKeyboardStep, 0);
    EXPECT_EQ(edits.history().undoCount(), 2u);
    ASSERT_TRUE(edits.undo());
    EXPECT_EQ(topLeft(*job.objects()[0]), (SheetPoint{1100, 1000}));
    EXPECT_EQ(topLeft(*job.objects()[1]), (SheetPoint{2000, 1000}));
}

TEST_F(EditHistoryTest, UndoAndRedoRestoreEveryChangeExactly) {
    // Each state is taken just before a change: that is what its undo record holds, selection
    // included, and what the redo of the change before it returns to.
    std::vector<std::string> states;
    edits.clickObject(*a, false);
    edits.clickObject(*b, true);
    states.push_back(state());
    edits.moveSelection(300, 200);
    const std::string text = *edits.copy();
    states.push_back(state());
    edits.paste(text); // renamed copies with their link
    edits.clickObject(*job.objects()[1], false);
    states.push_back(state());
    edits.deleteSelection(); // B and its link
    states.push_back(state());
    edits.addLink(out(*job.objects()[2]), in(*job.objects()[0]));
    states.push_back(state());

    // The clicks before and between the changes add no records, so four undos reach states[0] and
    // a fifth fails.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(edits.undo());
        EXPECT_EQ(state(), states[i - 1]) << "undo to step " << i - 1;
    }
    EXPECT_FALSE(edits.undo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(edits.redo());
        EXPECT_EQ(state(), states[i]) << "redo to step " << i;
    }
    EXPECT_FALSE(edits.redo());
    EXPECT_TRUE(job.modified());
    // After B's deletion the objects are A, "A 2" and "B 2", so the pasted copy of B is at index
    // 2.
    EXPECT_EQ(job.objects()[2]->name(), "B 2");
}

TEST_F(EditHistoryTest, TheOldestChangeBeyondTheLevelLimitIsGone) {
    edits.clickObject(*a, false);
    for (int i = 0; i < 101; ++i) {
        edits.toggleActive();
    }
    // To keep 100 records, the first toggle's record, which held A before any toggle, was dropped.
    EXPECT_EQ(edits.history().undoCount(), 100u);
    while (edits.undo()) {
    }
    // The state after the first toggle is as far back as it goes.
    EXPECT_FALSE(job.objects()[0]->active());
    EXPECT_EQ(edits.history().redoCount(), 100u);
}

TEST_F(EditHistoryTest, ANewChangeClearsRedoButUndoKeepsTheJobsSettings) {
    edits.clickObject(*a, false);
    edits.toggleActive();
    // Set on the job directly rather than through the editor, the demo flag is in no record, so
    // undoing the toggle leaves it on.
    job.SetProperty(TASKPOOL::kPropDemo, "1");
    ASSERT_TRUE(edits.undo());
    EXPECT_TRUE(job.demo());
    EXPECT_EQ(edits.history().nextRedo(), UndoCode::ToggleActive);
    // The click keeps the redo record; the move is a new change and empties redo.
    edits.clickObject(*job.objects()[0], false);
    edits.moveSelection(kKeyboardStep, 0);
    EXPECT_EQ(edits.history().redoCount(), 0u);
    EXPECT_EQ(undoKey(*edits.history().nextUndo()), "MoveObjects");
    // A code without a name of its own maps to "Aux".
    EXPECT_EQ(undoKey(static_cast<UndoCode>(99)), "Aux");
}

TEST_F(EditHistoryTest, ACancelledEditLeavesNoRecordAndKeepsRedo) {
    ASSERT_TRUE(edits.addObject(KindCode::Immediate));
    ASSERT_TRUE(edits.undo());
    // A cancelled edit adds no record and keeps the redo of the undone add; a confirmed one
    // records EditObject and clears redo.
    ASSERT_TRUE(edits.beginEdit());
    edits.endEdit(false);
    EXPECT_EQ(edits.history().undoCount(), 0u);
    EXPECT_EQ(edits.history().redoCount(), 1u);
    ASSERT_TRUE(edits.beginEdit());
    edits.endEdit(true);
    EXPECT_EQ(edits.history().nextUndo(), UndoCode::EditObject);
    EXPECT_EQ(edits.history().redoCount(), 0u);
    EXPECT_TRUE(job.modified());
}

TEST_F(EditHistoryTest, TheOwnerHearsOfRecordsAndRestores) {
    std::vector<EditNotice> notices;
    edits.setNotify([&](EditNotice notice) { notices.push_back(notice); });
    edits.addObject(KindCode::CopyFiles);
    edits.undo();
    edits.redo();
    // Each record is pushed before the notice of what it records or restores.
    const std::vector<EditNotice> expected = {
        EditNotice::UndoPushed, EditNotice::ObjectAdded, EditNotice::RedoPushed,
        EditNotice::UndoDone,   EditNotice::UndoPushed,  EditNotice::RedoDone,
    };
    EXPECT_EQ(notices, expected);
}

} // namespace
} // namespace ravelin
