/*
 * Checks the editor's single operations on a job without raster snapping: clamped moves, copy and
 * paste, cut, plug turning, adding objects and links, read-only refusal and selection. Tests that
 * loop over cases call job.clear() and history().clear() so that each case starts empty. Most
 * checks compare positions, the fixture's state text, message-box keys or the undo count.
 */
#include "editor/editor_fixture.h"

#include <functional>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

class JobEditsTest : public EditorTest {};

// The clamp set by the object nearest an edge applies to the whole selection, so B moves by the
// same amount. The sheet's ends show in the numbers: 19800 + 150 + 50 = 20000 on the right, 9700 +
// 150 + 150 = 10000 at the bottom, and 0 on the left and top.
TEST_F(JobEditsTest, MovesStopAtTheSheetsEdges) {
    struct Case {
        SheetPoint at, by, moved;
    } cases[] = {
        {{50, 500}, {-100, 0}, {-50, 0}},
        {{19800, 500}, {600, 0}, {50, 0}},
        {{500, 9700}, {100, 600}, {100, 150}},
        {{500, 0}, {0, -100}, {0, 0}},
    };
    for (const Case& c : cases) {
        job.clear();
        edits.history().clear();
        OBJECT& object = place("A", c.at.x, c.at.y);
        place("B", 5000, 5000).markSelected();
        edits.clickObject(object, true);
        EXPECT_EQ(edits.moveSelection(c.by.x, c.by.y), c.moved);
        EXPECT_EQ(topLeft(object), (SheetPoint{c.at.x + c.moved.x, c.at.y + c.moved.y}));
        EXPECT_EQ(topLeft(*job.objects()[1]), (SheetPoint{5000 + c.moved.x, 5000 + c.moved.y}));
        // A move clamped to nothing adds no record.
        EXPECT_EQ(edits.history().undoCount(), c.moved == SheetPoint{} ? 0u : 1u);
    }
}

TEST_F(JobEditsTest, PastesStepAwayFromTheOriginalsUntilTheNextCopy) {
    OBJECT& a = place("A", 1000, 1000);
    OBJECT& b = place("B", 1500, 1000);
    job.addLink(out(a), in(b));
    edits.clickObject(a, false);
    edits.clickObject(b, true); // the link itself stays unselected, yet travels along
    const std::string text = *edits.copy();
    // Each paste lands 100 further from the originals and appends A's copy, then B's. A's copy is
    // therefore second to last, and it gets the next free suffix.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(edits.paste(text));
        const OBJECT& copy = *job.objects()[job.objectCount() - 2];
        EXPECT_EQ(topLeft(copy), (SheetPoint{1000 + 100 * i, 1000 + 100 * i}));
        EXPECT_EQ(copy.name(), "A " + std::to_string(i + 1));
        EXPECT_EQ(job.selectedObjectCount(), 2u);
    }
    // There is one original link plus one copy per paste; the last starts at object 6, the third
    // copy of A.
    EXPECT_EQ(job.links().size(), 4u);
    EXPECT_EQ(&job.links().back()->fromObject(), job.objects()[6].get());

    // A copy of the last pasted pair starts again one step away from it.
    ASSERT_TRUE(edits.paste(*edits.copy()));
    EXPECT_EQ(topLeft(*job.objects()[8]), (SheetPoint{1400, 1400}));
}

TEST_F(JobEditsTest, PasteOfTextWithoutAJobChangesNothing) {
    OBJECT& a = place("A", 1000, 1000);
    edits.clickObject(a, false);
    const std::string before = state();
    // Neither text that is no job nor a job without objects gets pasted, and neither shows a box.
    EXPECT_FALSE(edits.paste("plain words"));
    EXPECT_FALSE(edits.paste("<TASKPOOL><OBJECTS/></TASKPOOL>"));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(edits.history().undoCount(), 0u);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(JobEditsTest, CutIsOneStepThatUndoesWhole) {
    OBJECT& a = place("A", 1000, 1000);
    place("B", 1500, 1000);
    job.addLink(out(a), in(*job.objects()[1]));
    const std::string before = state();
    edits.clickObject(a, false);
    const std::optional<std::string> text = edits.cut();
    ASSERT_TRUE(text);
    EXPECT_EQ(job.objectCount(), 1u);
    EXPECT_TRUE(job.links().empty());
    EXPECT_EQ(edits.history().undoCount(), 1u);
    EXPECT_EQ(edits.history().nextUndo(), UndoCode::Cut);
    edits.undo();
    // The state before was taken with nothing selected, while undo also restores A's selection
    // from the time of the cut.
    edits.clearSelection();
    EXPECT_EQ(state(), before);
}

TEST_F(JobEditsTest, AnOutputPlugTurnsTowardWhatItLeadsTo) {
    struct Case {
        SheetPoint target;
        int side;
    } cases[] = {
        {{3000, 1000}, kSideEast},  {{1000, 0}, kSideNorth},    {{0, 1000}, kSideWest},
        {{1000, 3000}, kSideSouth}, {{2000, 2100}, kSideSouth}, {{2000, 1900}, kSideEast},
    };
    for (const Case& c : cases) {
        job.clear();
        OBJECT& source = job.appendObject(job.createObject(KindCode::CopyFiles));
        source.setRect({1000, 1000, 1150, 1150});
        // Sides are angles, so adding 180 puts the plug opposite the expected side and the check
        // shows it turning. A target at y 0 gives north, so y grows downward. The last two cases
        // lie either side of the diagonal: 100 more down than across pulls south, and 100 less
        // pulls east.
        PLUG& plug = source.addPlug(PlugType::Output, (c.side + 180) % 360, 75, kPlugPlain);
        job.addLink(plug, in(place("T", c.target.x, c.target.y)));
        EXPECT_EQ(adjustedPlugSide(plug), c.side) << c.target.x << "," << c.target.y;
    }
}

TEST_F(JobEditsTest, ATakenSideGivesWayToTheNearestFreeOneFirstInOrder) {
    OBJECT& source = place("S", 1000, 1000);
    out(source).setSide(kSideSouth);
    in(source).setSide(kSideEast);
    job.addLink(out(source), in(place("T", 3000, 1000)));
    // East is taken; north and south are equally near, and north comes first.
    EXPECT_EQ(adjustedPlugSide(out(source)), kSideNorth);

    // Pulls that cancel out leave the plug where it is.
    job.addLink(out(source), in(place("U", -1000, 1000)));
    EXPECT_EQ(adjustedPlugSide(out(source)), std::nullopt);
}

TEST_F(JobEditsTest, LinkingTurnsBothEndsTowardEachOther) {
    OBJECT& a = place("A", 1000, 1000);
    OBJECT& b = place("B", 1000, 3000);
    ASSERT_TRUE(edits.addLink(out(a), in(b)));
    EXPECT_EQ(out(a).dir(), kSideSouth);
    EXPECT_EQ(in(b).dir(), kSideNorth);
    EXPECT_EQ(in(a).dir(), kSideWest); // unlinked plugs stay

    // With these options a later move does not turn a linked plug: B's input still faces north
    // though A now lies straight west of it.
    edits.setOptions({100, true, false});
    edits.clickObject(b, false);
    edits.moveSelection(3000, -2000);
    EXPECT_EQ(in(b).dir(), kSideNorth);
}

TEST_F(JobEditsTest, NewObjectsGoRightOfTheSelectionAndLinkFromIt) {
    OBJECT* first = edits.addObject(KindCode::CopyFiles);
    ASSERT_TRUE(first);
    // With nothing selected, the object goes to kAddObjectDefault with its kind's default name and
    // two plugs, and gets no link.
    EXPECT_EQ(topLeft(*first), kAddObjectDefault);
    EXPECT_EQ(first->name(), "Dateien kopieren");
    ASSERT_EQ(first->plugs().size(), 2u);
    EXPECT_TRUE(job.links().empty());

    edits.clickObject(*first, false);
    OBJECT* second = edits.addObject(KindCode::Condition);
    ASSERT_TRUE(second);
    // With first selected, the new object goes to its right at (600, 200), and its input is linked
    // from first's output.
    EXPECT_EQ(topLeft(*second), (SheetPoint{600, 200}));
    ASSERT_EQ(job.links().size(), 1u);
    EXPECT_EQ(&job.links()[0]->from(), &out(*first));
    EXPECT_EQ(&job.links()[0]->to(), &in(*second));

    edits.setOptions({100, false, true});
    OBJECT* third = edits.addObject(KindCode::CopyFiles, SheetPoint{5000, 4000});
    ASSERT_TRUE(third);
    // An explicit position is used as given; the name held by first gets suffix 2, and no link is
    // added.
    EXPECT_EQ(topLeft(*third), (SheetPoint{5000, 4000}));
    EXPECT_EQ(third->name(), "Dateien kopieren 2");
    EXPECT_EQ(job.links().size(), 1u);

    EXPECT_EQ(edits.addObject(KindCode{999}), nullptr); // no kind has this code
    // The unknown kind adds no record, so three adds leave three.
    EXPECT_EQ(edits.history().undoCount(), 3u);
}

TEST_F(JobEditsTest, DuplicateLinksAreRefusedAndAMovedEndKeepsItsOldLink) {
    OBJECT& a = place("A", 1000, 1000);
    OBJECT& b = place("B", 2000, 1000);
    OBJECT& c = place("C", 2000, 2000);
    ASSERT_TRUE(edits.addLink(out(a), in(b)));
    ASSERT_TRUE(edits.addLink(out(a), in(c)));
    const std::string before = state();

    EXPECT_EQ(edits.addLink(out(a), in(b)), nullptr);
    EXPECT_EQ(edits.moveLinkEnd(*job.links()[0], in(c)), nullptr);
    // Both refusals show an error box keyed DoubleLink and leave the job and its history as they
    // were.
    EXPECT_EQ(boxKeys(), (std::vector<std::string>{"DoubleLink", "DoubleLink"}));
    EXPECT_EQ(ui.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(edits.history().undoCount(), 2u);

    OBJECT& d = place("D", 2000, 3000);
    job.links()[0]->setActive(false);
    // Moving a link's end keeps its other settings, here inactive, and adds no link.
    LINK* moved = edits.moveLinkEnd(*job.links()[0], in(d));
    ASSERT_TRUE(moved);
    EXPECT_EQ(&moved->to(), &in(d));
    EXPECT_FALSE(moved->active()) << "only the end moves";
    EXPECT_EQ(job.links().size(), 2u);
    EXPECT_EQ(edits.history().nextUndo(), UndoCode::MoveLink);
}

TEST_F(JobEditsTest, ReadOnlyJobsRefuseEveryChange) {
    OBJECT& a = place("A", 1000, 1000);
    OBJECT& b = place("B", 2000, 1000);
    edits.clickObject(a, false);
    edits.toggleBreakPoint();
    const std::string text = *edits.copy();
    // Read-only is set after one recorded toggle, so undo has something to refuse.
    job.SetProperty(TASKPOOL::kPropReadOnly, "1");
    const std::string before = state();
    const std::function<bool()> changes[] = {
        [&] { return edits.addObject(KindCode::CopyFiles) != nullptr; },
        [&] { return edits.moveSelection(100, 0) != SheetPoint{}; },
        [&] { return edits.addLink(out(a), in(b)) != nullptr; },
        [&] { return edits.deleteSelection(); },
        [&] { return edits.cut().has_value(); },
        [&] { return edits.paste(text); },
        [&] { return edits.toggleActive(); },
        [&] { return edits.toggleBreakPoint(); },
        [&] { return edits.setPlugSide(out(a), kSideSouth); },
        [&] { return edits.undo(); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        ui.boxes.clear();
        // Each attempt, undo included, fails with exactly one warning box keyed
        // TaskPoolIsReadOnly.
        EXPECT_FALSE(changes[i]()) << i;
        ASSERT_EQ(ui.boxes.size(), 1u) << i;
        EXPECT_EQ(ui.boxes[0].kind, BoxKind::Warning);
        EXPECT_EQ(ui.boxes[0].key, "TaskPoolIsReadOnly");
    }
    EXPECT_FALSE(edits.beginEdit());
    EXPECT_EQ(state(), before);
    EXPECT_EQ(edits.history().undoCount(), 1u);
}

TEST_F(JobEditsTest, ClicksAndTabMoveTheCurrentObject) {
    OBJECT& a = place("A", 1000, 1000);
    OBJECT& b = place("B", 2000, 1000);
    LINK& link = job.addLink(out(a), in(b));
    edits.clickObject(a, false);
    edits.clickObject(b, true);
    // The additive click makes B current and leaves A marked.
    EXPECT_EQ(a.selection(), kSelectMarked);
    EXPECT_EQ(b.selection(), kSelectCurrent);
    edits.clickObject(a, false); // already selected: becomes current, nothing is dropped
    EXPECT_EQ(job.currentObject(), &a);
    EXPECT_EQ(job.selectedObjectCount(), 2u);
    // An additive click on a selected object drops it from the selection.
    edits.clickObject(a, true);
    EXPECT_EQ(a.selection(), kSelectNone);
    // A non-additive click on a link drops every object from the selection.
    edits.clickLink(link, false);
    EXPECT_EQ(job.selectedObjectCount(), 0u);

    // Stepping follows job order. Past the last object selectNext returns nullptr and B stays
    // current; selectPrevious stops at the first object the same way.
    EXPECT_EQ(edits.selectNext(), &a);
    EXPECT_EQ(edits.selectNext(), &b);
    EXPECT_EQ(edits.selectNext(), nullptr);
    EXPECT_EQ(job.currentObject(), &b);
    EXPECT_EQ(edits.selectPrevious(), &a);
    EXPECT_EQ(edits.selectPrevious(), nullptr);
    EXPECT_FALSE(link.selected());

    edits.clearSelection();
    // The rectangle spans A (1000 to 1150) and B (2000 to 2150) across and both of them in height,
    // so both are selected along with their link.
    edits.selectInRect({900, 900, 2200, 1200});
    EXPECT_EQ(job.selectedObjectCount(), 2u);
    EXPECT_TRUE(link.selected());
}

} // namespace
} // namespace ravelin
