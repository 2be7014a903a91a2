/*
 * Tests the immediate event. After PrepareRun it fires on the first poll only, whatever the clock
 * shows, and writes one ImmediateFired run-info line at level 1. A new PrepareRun arms it again
 * for the next run, and an inactive event neither fires nor logs.
 */
#include "objects/event_run_fixture.h"
#include "objects/events/event_immediate.h"

namespace ravelin {
namespace {

using EventImmediateTest = EventRunTest;

TEST_F(EventImmediateTest, FiresOncePerRun) {
    auto& immediate = add<EVENT_IMMEDIATE>(KindCode::Immediate);
    ASSERT_EQ(immediate.PrepareRun(), 0);
    EXPECT_TRUE(pollAt(immediate, makeDateTime(2001, 1, 1)));
    EXPECT_FALSE(pollAt(immediate, makeDateTime(2001, 1, 1)));
    // A later date does not fire it again: only PrepareRun resets it.
    EXPECT_FALSE(pollAt(immediate, makeDateTime(2001, 1, 2)));
    ASSERT_EQ(ui.runInfoLines.size(), 1u);
    EXPECT_EQ(ui.runInfoLines[0].key, "ImmediateFired");
    EXPECT_EQ(ui.runInfoLines[0].level, 1);
    // The line carries the default name that add gave the object.
    EXPECT_EQ(ui.runInfoLines[0].objectName, "Einmaliger Start");

    ASSERT_EQ(immediate.PrepareRun(), 0); // the next run
    EXPECT_TRUE(pollAt(immediate, makeDateTime(2001, 1, 1)));
}

TEST_F(EventImmediateTest, InactiveNeverFires) {
    auto& immediate = add<EVENT_IMMEDIATE>(KindCode::Immediate);
    immediate.toggleActive();
    ASSERT_EQ(immediate.PrepareRun(), 0);
    EXPECT_FALSE(pollAt(immediate, makeDateTime(2001, 1, 1)));
    EXPECT_TRUE(ui.runInfoLines.empty());
}

} // namespace
} // namespace ravelin
