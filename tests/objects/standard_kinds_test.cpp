/*
 * Checks the standard kinds Immediate and Stop as made in a TASKPOOL built from standardKinds():
 * their classes, default names, plugs, marker colours, info rows, and a round trip through jobText
 * and pasteJobText. addDefault repeats the order of steps a new object takes here. The object is
 * created, given its plugs and default name, appended, and only then made unique among the job's
 * names, which turns the second "Stop" into "Stop 2".
 */
#include "core/catalogue.h"
#include "core/job_file.h"
#include "core/taskpool.h"
#include "objects/events/event_immediate.h"
#include "objects/flow/flowctl_stop.h"
#include "objects/kind_registry.h"
#include "support/recording_user_interface.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

OBJECT& addDefault(TASKPOOL& job, KindCode kind) {
    std::unique_ptr<OBJECT> object = job.createObject(kind);
    object->CreatePlugs();
    object->SetDefaultName();
    OBJECT& added = job.appendObject(std::move(object));
    // Runs after appendObject, once the object is among the job's objects.
    job.makeUniqueName(added);
    return added;
}

TEST(StandardKinds, NewObjectsGetTheirPlugsNamesAndColours) {
    TASKPOOL job(standardKinds());
    OBJECT& immediate = addDefault(job, KindCode::Immediate);
    OBJECT& stop = addDefault(job, KindCode::Stop);
    OBJECT& secondStop = addDefault(job, KindCode::Stop);
    ASSERT_NE(dynamic_cast<EVENT_IMMEDIATE*>(&immediate), nullptr);
    ASSERT_NE(dynamic_cast<FLOWCTL_STOP*>(&stop), nullptr);
    EXPECT_EQ(immediate.name(), "Einmaliger Start");
    EXPECT_EQ(stop.name(), "Stop");
    EXPECT_EQ(secondStop.name(), "Stop 2");

    ASSERT_EQ(immediate.plugs().size(), 1u);
    EXPECT_EQ(immediate.plugs()[0]->type(), PlugType::Output);
    EXPECT_EQ(immediate.plugs()[0]->dir(), kSideEast);
    ASSERT_EQ(stop.plugs().size(), 1u);
    EXPECT_EQ(stop.plugs()[0]->type(), PlugType::Input);
    EXPECT_EQ(stop.plugs()[0]->dir(), kSideWest);
    EXPECT_EQ(stop.plugs()[0]->pos(), 75);

    EXPECT_EQ(stop.markerColour(), (RgbColour{20, 20, 255}));
    EXPECT_EQ(immediate.markerColour(), (RgbColour{255, 21, 20}));
    EXPECT_EQ(stop.Status(), kStatusFinishedStop);
    EXPECT_EQ(immediate.ExecLevels(), 0);
}

TEST(StandardKinds, InfoListsNameFamilyAndKind) {
    // The catalogue's [INFO] section supplies the family name that FillInfoList puts before each
    // object's name.
    Catalogue catalogue =
        Catalogue::fromText("[INFO]\nObjClassEvent=Ereignis\nObjClassCtlFlow=Ablaufsteuerung\n");
    TASKPOOL job(standardKinds());
    EXPECT_EQ(addDefault(job, KindCode::Immediate).FillInfoList(catalogue),
              (std::vector<InfoRow>{{"Ereignis", "Einmaliger Start"}}));
    EXPECT_EQ(addDefault(job, KindCode::Stop).FillInfoList(catalogue),
              (std::vector<InfoRow>{{"Ablaufsteuerung", "Stop"}}));
}

TEST(StandardKinds, FileFormRoundTrips) {
    TASKPOOL job(standardKinds());
    OBJECT& immediate = addDefault(job, KindCode::Immediate);
    OBJECT& stop = addDefault(job, KindCode::Stop);
    stop.moveTo({500, 200});
    stop.toggleBreakPoint();
    // Plug 1 of each is its only plug: the Immediate's output and the Stop's input.
    job.addLink(*immediate.findPlug(1), *stop.findPlug(1));
    std::string text = jobText(job, false);
    EXPECT_NE(text.find("  <IMMEDIATE Active=\"1\""), std::string::npos);
    EXPECT_NE(text.find("  <STOP Active=\"1\" BreakPoint=\"1\""), std::string::npos);

    RecordingUserInterface ui;
    TASKPOOL copy(standardKinds());
    ASSERT_TRUE(pasteJobText(copy, text).ok());
    ASSERT_EQ(copy.objectCount(), 2u);
    // Pasting keeps the order of objects, so the Stop is second with the same rectangle.
    EXPECT_NE(dynamic_cast<FLOWCTL_STOP*>(copy.objects()[1].get()), nullptr);
    EXPECT_EQ(copy.objects()[1]->rect(), stop.rect());
    ASSERT_EQ(copy.links().size(), 1u);
    for (const auto& object : copy.objects()) {
        object->clearSelection(); // pasting selects; the original was not
    }
    // With selection cleared, the copy writes exactly the same text, break point and link
    // included.
    EXPECT_EQ(jobText(copy, false), text);
}

} // namespace
} // namespace ravelin
