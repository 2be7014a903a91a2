/*
 * Tests for the in-memory job model behind the test kinds: objects of three families, their plugs
 * and links, names, positions, selection and the variables they declare. Objects come either from
 * addObject, which adds them to a job with their family's plugs, or from createObject, which gives
 * a bare object owned by the job but not placed in it. Most changes made through an object mark
 * its job as modified, which several tests check after resetting the flag. The last tests cover
 * declaring result variables and walking links backwards to find the variables an object can see.
 */
#include "core/catalogue.h"
#include "core/object_families.h"
#include "core/object_names.h"
#include "core/result_variables.h"
#include "core/taskpool.h"
#include "core/test_kinds.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

using namespace testkinds;

// A plain copy of a plug's settings, so a whole plug list can be compared in one go.
struct PlugShape {
    int id;
    PlugType type;
    int dir;
    int pos;
    int val;
};

std::vector<PlugShape> shapesOf(const OBJECT& object) {
    std::vector<PlugShape> shapes;
    for (const auto& plug : object.plugs()) {
        shapes.push_back({plug->id(), plug->type(), plug->dir(), plug->pos(), plug->val()});
    }
    return shapes;
}

void expectShapes(const OBJECT& object, const std::vector<PlugShape>& expected) {
    auto actual = shapesOf(object);
    ASSERT_EQ(actual.size(), expected.size()) << object.tag();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].id, expected[i].id) << object.tag() << " plug " << i;
        EXPECT_EQ(actual[i].type, expected[i].type) << object.tag() << " plug " << i;
        EXPECT_EQ(actual[i].dir, expected[i].dir) << object.tag() << " plug " << i;
        EXPECT_EQ(actual[i].pos, expected[i].pos) << object.tag() << " plug " << i;
        EXPECT_EQ(actual[i].val, expected[i].val) << object.tag() << " plug " << i;
    }
}

TEST(ObjectModel, EachFamilyCreatesItsPlugsAtHalfTheHeight) {
    TASKPOOL job(testKinds());
    // Pos 75 is half the 150-unit height of a new object; the action's input sits on the 180 side
    // and its output on the 0 side.
    expectShapes(addObject(job, kTestAction, "A"),
                 {{1, PlugType::Input, 180, 75, -1}, {2, PlugType::Output, 0, 75, -1}});
    expectShapes(addObject(job, kTestEvent, "E"), {{1, PlugType::Output, 0, 75, -1}});
    expectShapes(addObject(job, kTestFlow, "F"), {});
}

TEST(ObjectModel, FactoryGivesBareObjectsAndNothingForUnknownKinds) {
    TASKPOOL job(testKinds());
    // A bare object has no plugs and no name, knows its job, but is not counted in it and does not
    // mark it modified.
    auto object = job.createObject(kTestAction);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->plugs().empty());
    EXPECT_TRUE(object->name().empty());
    EXPECT_EQ(&object->job(), &job);
    EXPECT_EQ(job.objectCount(), 0u);
    EXPECT_FALSE(job.modified());
    EXPECT_EQ(job.createObject(KindCode{999}), nullptr);
    EXPECT_EQ(job.createObject("action"), nullptr); // tags are case-sensitive
}

TEST(ObjectModel, NextPlugIdFollowsTheLargestId) {
    TASKPOOL job(testKinds());
    auto object = job.createObject(kTestFlow);
    EXPECT_EQ(object->nextPlugId(), 1);
    object->addPlug(PlugType::Input, kSideWest, 75, kPlugPlain);
    object->addPlug(PlugType::Output, kSideEast, 75, kPlugTrue);
    PLUG& third = object->addPlug(PlugType::Output, kSideSouth, 75, kPlugFalse);
    // Giving the third plug id 5 by hand leaves ids 1, 2 and 5, so the next new plug gets 6, one
    // more than the largest.
    third.SetProperty(PLUG::kPropId, "5");
    EXPECT_EQ(object->addPlug(PlugType::Output, kSideNorth, 10, kPlugPlain).id(), 6);
    EXPECT_EQ(object->findPlug(5), &third);
    EXPECT_EQ(object->findPlug(3), nullptr);
    // plugIdWithVal gives the id of the first plug with that value, or 0 when no plug has it.
    EXPECT_EQ(object->plugIdWithVal(kPlugFalse), 5);
    EXPECT_EQ(object->plugIdWithVal(42), 0);
    EXPECT_FALSE(object->sideFree(kSideSouth));
    // Adding plugs marks the job modified.
    EXPECT_TRUE(job.modified());
}

TEST(ObjectModel, PlugSideMovesOnlyToAFreeSnappedSide) {
    TASKPOOL job(testKinds());
    OBJECT& action = addObject(job, kTestAction, "A"); // input west, output east
    PLUG& output = *action.findPlug(2);
    // Sides snap to the nearest multiple of 90: 200 snaps to 180, which the input holds, so the
    // move is refused and the side stays.
    EXPECT_FALSE(output.setSide(200)); // snaps to west, which the input holds
    EXPECT_EQ(output.dir(), kSideEast);
    job.setModified(false);
    // 100 snaps to 90, which is free. A refused move does not mark the job, so the flag is reset
    // first and checked after this move.
    EXPECT_TRUE(output.setSide(100));
    EXPECT_EQ(output.dir(), kSideNorth);
    EXPECT_TRUE(job.modified());
    EXPECT_TRUE(output.setSide(316)); // past the south range: east
    EXPECT_EQ(output.dir(), kSideEast);
}

TEST(ObjectModel, PlugFileTextsParse) {
    struct Case {
        const char* name;
        const char* value;
        int expectedDir;
        PlugType expectedType;
    };
    // Each case starts from a new plug, whose side is 0 and whose type is input. Side words ignore
    // case. A negative number or an unknown word leaves the side at 0. Only the word "out", in any
    // case, gives an output.
    const Case cases[] = {
        {"Dir", "North", 90, PlugType::Input},  {"Dir", "west", 180, PlugType::Input},
        {"Dir", "SOUTH", 270, PlugType::Input}, {"Dir", "-90", 0, PlugType::Input},
        {"Dir", "270", 270, PlugType::Input},   {"Dir", "up", 0, PlugType::Input},
        {"Type", "OUT", 0, PlugType::Output},   {"Type", "in", 0, PlugType::Input},
        {"Type", "output", 0, PlugType::Input},
    };
    TASKPOOL job(testKinds());
    auto object = job.createObject(kTestFlow);
    for (const Case& c : cases) {
        PLUG plug(*object);
        EXPECT_EQ(plug.SetPropertyByName(c.name, c.value), 0);
        EXPECT_EQ(plug.dir(), c.expectedDir) << c.name << "=" << c.value;
        EXPECT_EQ(plug.type(), c.expectedType) << c.name << "=" << c.value;
    }
    PLUG plug(*object);
    EXPECT_EQ(plug.SetPropertyByName("dir", "90"), -1); // names are case-sensitive
    // The plug's type is read back as text, "in".
    EXPECT_EQ(plug.GetProperty(PLUG::kPropType), "in");
}

TEST(ObjectModel, OutlineTextParses) {
    struct Case {
        const char* text;
        SheetRect expected;
    };
    // Separators can be commas, semicolons, blanks or 'x'. Too few numbers, a plus sign or empty
    // text give an empty rect, replacing whatever the last case set.
    const Case cases[] = {
        {"10,20,160,170", {10, 20, 160, 170}},
        {"-10;-20 140x130", {-10, -20, 140, 130}},
        {"1,2,3", {}},
        {"1,+2,3,4", {}},
        {"", {}},
    };
    TASKPOOL job(testKinds());
    auto object = job.createObject(kTestAction);
    for (const Case& c : cases) {
        object->SetPropertyByName("Outline", c.text);
        EXPECT_EQ(object->rect(), c.expected) << c.text;
    }
    object->SetProperty(OBJECT::kPropOutline, "-5,0,145,150");
    // The outline reads back as four comma-separated numbers, the same text that was written.
    EXPECT_EQ(object->GetProperty(OBJECT::kPropOutline), "-5,0,145,150");
}

TEST(ObjectModel, PropertiesByNameReachTheOwnTableAndIgnoreUnknownNames) {
    TASKPOOL job(testKinds());
    auto object = job.createObject(kTestAction);
    auto& action = static_cast<TestAction&>(*object);
    EXPECT_EQ(object->SetPropertyByName("Body", "text"), 0);
    // Only the leading "0" counts, so "0x" is accepted and clears Active.
    EXPECT_EQ(object->SetPropertyByName("Active", "0x"), 0);
    EXPECT_EQ(object->SetPropertyByName("Unknown", "1"), -1);
    // PLUGS is a child element of the file, not a property, so setting it by name is refused with
    // -1.
    EXPECT_EQ(object->SetPropertyByName("PLUGS", ""), -1);
    EXPECT_EQ(action.settings().body, "text");
    EXPECT_FALSE(object->active());
    EXPECT_EQ(object->GetProperty(999), std::nullopt);
}

TEST(ObjectModel, UniqueNamesCountOnFromTrailingDigits) {
    struct Case {
        std::vector<std::string> existing;
        std::string name;
        std::string expected;
    };
    // Trailing digits are removed with the blanks before them, and counting goes on from that
    // number: "Job12" becomes "Job 13". A name of digits alone keeps an empty stem, so "5" becomes
    // " 6". Leading blanks stay and trailing ones go.
    const Case cases[] = {
        {{"Timer"}, "Other", "Other"},
        {{"Timer"}, "Timer", "Timer 2"},
        {{"Timer", "Timer 2"}, "Timer", "Timer 3"},
        {{"Timer", "Timer 2"}, "Timer 2", "Timer 3"},
        {{"Job12"}, "Job12", "Job 13"},
        {{"Job 12", "Job 13"}, "Job 12", "Job 14"},
        {{"5"}, "5", " 6"},
        {{"Timer"}, " timer ", " timer 2"},
    };
    for (const Case& c : cases) {
        TASKPOOL job(testKinds());
        for (const auto& name : c.existing) {
            addObject(job, kTestEvent, name);
        }
        OBJECT& added = addObject(job, kTestEvent, c.name);
        // The added object is in the job when it is renamed but is not compared with itself, so
        // "Other" keeps its name.
        job.makeUniqueName(added);
        EXPECT_EQ(added.name(), c.expected) << c.name;
    }
}

// Pasting names many objects in one go and skips numbers it already found taken; the names must
// be exactly those that naming the objects one at a time gives.
TEST(ObjectModel, NamingManyObjectsAtOnceMatchesNamingThemOneByOne) {
    // The pool mixes taken names, names differing only in case and blanks, and names with and
    // without numbers, so both naming paths meet every case.
    const std::string pool[] = {"Copy",  "copy ",  "Copy 2", "Copy 5",
                                "Copy9", "Copy 3", "Other",  "Copy 4"};
    TASKPOOL batch(testKinds());
    TASKPOOL single(testKinds());
    for (TASKPOOL* job : {&batch, &single}) {
        addObject(*job, kTestEvent, "Copy");
        addObject(*job, kTestEvent, "Copy 3");
    }
    UniqueNames names(batch, nullptr);
    unsigned seed = 7;
    for (int i = 0; i < 200; ++i) {
        // A fixed linear congruential step makes the 200 picks the same on every run, so a failure
        // can be repeated.
        seed = seed * 1103515245u + 12345u;
        const std::string& name = pool[(seed >> 16) % std::size(pool)];
        // claim returns a name and counts it as taken at once; the batch job also gets the object
        // so that both jobs stay alike.
        const std::string claimed = names.claim(name);
        addObject(batch, kTestEvent, claimed);
        OBJECT& added = addObject(single, kTestEvent, name);
        single.makeUniqueName(added);
        ASSERT_EQ(claimed, added.name()) << "claim " << i << " of " << name;
    }
}

TEST(ObjectModel, UniqueNameOfAFullLengthNameStillFits) {
    TASKPOOL job(testKinds());
    std::string longName(250, 'x');
    addObject(job, kTestEvent, longName);
    OBJECT& added = addObject(job, kTestEvent, longName);
    // Names are cut to 199 characters when set.
    EXPECT_EQ(added.name().size(), 199u);
    job.makeUniqueName(added);
    // Two characters of the stem are dropped so that " 2" still fits in 199: 197 + 2 = 199.
    EXPECT_EQ(added.name(), std::string(197, 'x') + " 2");
}

TEST(ObjectModel, NamesCompareTrimmedAndCaseInsensitive) {
    TASKPOOL job(testKinds());
    OBJECT& timer = addObject(job, kTestEvent, "Timer");
    OBJECT& umlaut = addObject(job, kTestEvent, "L\xF6schen"); // Windows-1252 o-umlaut
    EXPECT_EQ(job.findObject("  timer \t"), &timer);
    // The second argument is skipped in the search, so with Timer left out nothing else matches.
    EXPECT_EQ(job.findObject("TIMER", &timer), nullptr);
    EXPECT_EQ(job.findObject("L\xD6SCHEN"), &umlaut);
    EXPECT_EQ(job.findObject("Time"), nullptr);
    EXPECT_TRUE(timer.nameEquals(" TIMER"));
}

TEST(ObjectModel, SnapToRasterRoundsHalvesAwayFromZero) {
    struct Case {
        int coordinate;
        int raster;
        int expected;
    };
    // Halves round away from zero in both directions: 150 goes to 200 and -150 to -200. A raster
    // of 0 leaves the coordinate as it is.
    const Case cases[] = {{149, 100, 100}, {150, 100, 200}, {-150, 100, -200}, {-149, 100, -100},
                          {0, 100, 0},     {149, 0, 149},   {7, 5, 5},         {8, 5, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(snapToRaster(c.coordinate, c.raster), c.expected)
            << c.coordinate << " raster " << c.raster;
    }
}

TEST(ObjectModel, MovingSnapsTheCentreAndKeepsTheSize) {
    TASKPOOL job(testKinds()); // raster 100
    OBJECT& object = addObject(job, kTestAction, "A");
    object.moveTo({74, 0}); // centre x 149
    // The object keeps its 150 by 150 size; the centre (149, 75) snaps to (100, 100), so the rect
    // starts at 25, 25.
    EXPECT_EQ(object.rect(), (SheetRect{25, 25, 175, 175}));
    job.setModified(false);
    object.moveBy(0, 0);
    // A move of zero does not mark the job modified.
    EXPECT_FALSE(job.modified());
    object.moveBy(50, -50); // centre (150, 50) lands on (200, 100)
    EXPECT_EQ(object.rect(), (SheetRect{125, 25, 275, 175}));
    EXPECT_TRUE(job.modified());
}

TEST(ObjectModel, TogglesMarkTheJobModified) {
    TASKPOOL job(testKinds());
    OBJECT& object = addObject(job, kTestAction, "A");
    job.setModified(false);
    // Each toggle flips its flag and marks the job modified, so the flag is reset before each one.
    object.toggleActive();
    EXPECT_FALSE(object.active());
    EXPECT_TRUE(job.modified());
    job.setModified(false);
    object.toggleBreakPoint();
    EXPECT_TRUE(object.breakPoint());
    EXPECT_TRUE(job.modified());
}

TEST(ObjectModel, RemovingAnObjectRemovesItsLinks) {
    TASKPOOL job(testKinds());
    OBJECT& start = addObject(job, kTestEvent, "Start");
    OBJECT& middle = addObject(job, kTestAction, "Middle");
    OBJECT& end = addObject(job, kTestAction, "End");
    connect(job, start, middle);
    LINK& bypass = connect(job, start, end);
    connect(job, middle, end);
    // End's input plug has two incoming links; findLinkTo returns the bypass, which was added
    // first.
    EXPECT_EQ(job.findLinkTo(*end.findPlug(1)), &bypass);
    job.setModified(false);
    // Removing the middle object also removes both links that touch it, leaving only the bypass.
    job.removeObject(middle);
    ASSERT_EQ(job.links().size(), 1u);
    EXPECT_EQ(job.links()[0].get(), &bypass);
    EXPECT_EQ(job.objectCount(), 2u);
    EXPECT_TRUE(job.modified());
}

TEST(ObjectModel, SelectionHelpers) {
    TASKPOOL job(testKinds());
    OBJECT& a = addObject(job, kTestAction, "A");
    OBJECT& b = addObject(job, kTestAction, "B");
    OBJECT& c = addObject(job, kTestAction, "C");
    b.moveTo({400, 0});
    c.moveTo({1000, 1000});
    LINK& ab = connect(job, a, b);
    connect(job, b, c);

    // a and b lie in the rect and c does not. The last object selected, b, becomes current, and a
    // is marked.
    job.selectInRect({-100, -100, 600, 300});
    EXPECT_EQ(a.selection(), kSelectMarked);
    EXPECT_EQ(job.currentObject(), &b);
    EXPECT_EQ(job.selectedObjectCount(), 2u);
    EXPECT_EQ(job.lastSelectedObject(), &b);
    // boundingRect(true) covers only the selected objects, here a and b.
    EXPECT_EQ(job.boundingRect(true),
              (SheetRect{a.rect().left, a.rect().top, b.rect().right, b.rect().bottom}));
    // Making a current demotes b to marked, so one object is current at a time.
    a.makeCurrent();
    EXPECT_EQ(b.selection(), kSelectMarked);
    EXPECT_EQ(job.currentObject(), &a);

    // Only links whose two ends are both selected are marked, so ab is and b->c is not.
    job.markLinksBetweenSelected();
    EXPECT_TRUE(ab.selected());
    EXPECT_EQ(job.selectedLinkCount(), 1u);
    // Deleting the selected objects also deletes their links, so c is left alone with none.
    job.deleteSelectedObjects();
    ASSERT_EQ(job.objectCount(), 1u);
    EXPECT_EQ(job.objects()[0].get(), &c);
    EXPECT_TRUE(job.links().empty());
    // An empty job has no bounding rect, so the result is nullopt.
    EXPECT_EQ(TASKPOOL(testKinds()).boundingRect(false), std::nullopt);
}

TEST(ObjectModel, ResultDeclarationsCarryTheQualifierOnlyWhenNotBlank) {
    TASKPOOL job(testKinds());
    OBJECT& object = addObject(job, kTestAction, "A");
    // Declarations are "name,type" pairs separated by tabs; a qualifier of blanks adds no prefix.
    EXPECT_EQ(object.ResultVariables(), "Count,long\tFiles,string");
    object.SetPropertyByName("Qualifier", "  ");
    EXPECT_EQ(object.ResultVariables(), "Count,long\tFiles,string");
    object.SetPropertyByName("Qualifier", "Q");
    EXPECT_EQ(object.ResultVariables(), "Q.Count,long\tQ.Files,string");
    std::string declarations;
    // Each call appends one qualified declaration, with a tab before it when text is already
    // there; Binary is written as blob and Double as double.
    object.declareResultVariable(declarations, "Data", DataType::Binary);
    object.declareResultVariable(declarations, "Ratio", DataType::Double);
    EXPECT_EQ(declarations, "Q.Data,blob\tQ.Ratio,double");
    // Empty entries are skipped, and an unknown or missing type reads as Text.
    EXPECT_EQ(parseResultDeclarations("a.b,long\t\tc,weird\td"),
              (std::vector<DeclaredVariable>{
                  {"a.b", DataType::Integer}, {"c", DataType::Text}, {"d", DataType::Text}}));
}

// Keeps only the names, so visible-variable lists compare as plain strings.
std::vector<std::string> namesOf(const std::vector<DeclaredVariable>& variables) {
    std::vector<std::string> names;
    for (const auto& variable : variables) {
        names.push_back(variable.name);
    }
    return names;
}

TEST(ObjectModel, VisibleVariablesStopAtClearVarsObjects) {
    TASKPOOL job(testKinds());
    OBJECT& first = addObject(job, kTestAction, "First");
    OBJECT& clearing = addObject(job, kTestAction, "Clearing");
    OBJECT& last = addObject(job, kTestAction, "Last");
    OBJECT& target = addObject(job, kTestAction, "Target");
    first.SetPropertyByName("Qualifier", "F");
    clearing.SetPropertyByName("Qualifier", "C");
    clearing.SetPropertyByName("ClearVars", "1");
    last.SetPropertyByName("Qualifier", "L");
    connect(job, first, clearing);
    connect(job, clearing, last);
    connect(job, last, target);
    // The walk goes back from Target along incoming links, nearest object first. It includes
    // Clearing's own variables and stops there, so First's never appear; Target's own are not
    // listed.
    EXPECT_EQ(namesOf(visibleVariables(target)),
              (std::vector<std::string>{"L.Count", "L.Files", "C.Count", "C.Files"}));
    // First has no predecessors, so it sees nothing.
    EXPECT_TRUE(visibleVariables(first).empty());
}

TEST(ObjectModel, VisibleVariablesVisitEachObjectOnceInACycle) {
    TASKPOOL job(testKinds());
    OBJECT& x = addObject(job, kTestAction, "X");
    OBJECT& y = addObject(job, kTestAction, "Y");
    x.SetPropertyByName("Qualifier", "X");
    y.SetPropertyByName("Qualifier", "Y");
    connect(job, x, y);
    connect(job, y, x);
    connect(job, y, x); // a second path to the same predecessor adds nothing
    // Through the cycle X is its own predecessor, so its variables come after Y's, and each object
    // is listed once even though two links join Y to X.
    EXPECT_EQ(namesOf(visibleVariables(x)),
              (std::vector<std::string>{"Y.Count", "Y.Files", "X.Count", "X.Files"}));
}

TEST(ObjectModel, InfoListStartsWithFamilyAndKindName) {
    // The catalogue text supplies each family's row label under INFO.
    Catalogue catalogue = Catalogue::fromText("[INFO]\nObjClassAction=Aktion:\n"
                                              "ObjClassEvent=Ereignis:\nObjClassCtlFlow=Fluss:\n");
    TASKPOOL job(testKinds());
    // Each list starts with one row: the family's label and, as expected here, that label without
    // its colon.
    EXPECT_EQ(addObject(job, kTestAction, "A").FillInfoList(catalogue),
              (std::vector<InfoRow>{{"Aktion:", "Aktion"}}));
    EXPECT_EQ(addObject(job, kTestEvent, "E").FillInfoList(catalogue),
              (std::vector<InfoRow>{{"Ereignis:", "Ereignis"}}));
    EXPECT_EQ(addObject(job, kTestFlow, "F").FillInfoList(catalogue),
              (std::vector<InfoRow>{{"Fluss:", "Fluss"}}));
}

TEST(ObjectModel, FamiliesReportToTheEngineDifferently) {
    TASKPOOL job(testKinds());
    OBJECT& action = addObject(job, kTestAction, "A");
    OBJECT& event = addObject(job, kTestEvent, "E");
    OBJECT& flow = addObject(job, kTestFlow, "F");
    // Only the action family reports execution levels and a finished status; the event cannot be
    // broken, while action and flow can.
    EXPECT_EQ(action.ExecLevels(), 3);
    EXPECT_EQ(event.ExecLevels(), 0);
    EXPECT_EQ(flow.ExecLevels(), 0);
    EXPECT_TRUE(action.CanBreak());
    EXPECT_FALSE(event.CanBreak());
    EXPECT_TRUE(flow.CanBreak());
    EXPECT_EQ(action.Status(), kStatusFinished);
    EXPECT_EQ(action.ChosenPlug(), 0);
}

} // namespace
} // namespace ravelin
