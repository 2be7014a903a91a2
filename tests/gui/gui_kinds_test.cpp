#include "dialogs/gui_kinds.h"
#include "objects/kind_registry.h"

#include <string>

#include <gtest/gtest.h>

namespace ravelin::testing {
namespace {

// A kind registered for the model but forgotten here could be read from files but never added
// in the desktop.
TEST(GuiKindsTest, EveryKindTheProgramCreatesHasItsOwnAddCommand) {
    for (const KindInfo& kind : standardKinds().rows()) {
        SCOPED_TRACE(std::string(kind.tag));
        const GuiKindInfo* gui = findGuiKind(kind.kind);
        ASSERT_NE(gui, nullptr);
        EXPECT_EQ(findGuiKindByCommand(gui->addCommand), gui) << "add command used twice";
    }
}

} // namespace
} // namespace ravelin::testing
