/*
 * Tests for the restart action against a mock login manager served on a private bus. A normal
 * start calls Reboot without interaction and reports BootRequested. A refusal set up on the mock
 * gives an error code and one BootFailed line at level 3 carrying the system's text. A bus address
 * that points at nothing also ends in BootFailed.
 */
#include "objects/action_run_fixture.h"
#include "objects/system/action_boot.h"
#include "support/private_system_bus.h"

namespace ravelin {
namespace {

constexpr const char* kLogind = "org.freedesktop.login1";

// Restarts are asked of a login manager on the test's private bus, never of the machine's.
class BootTest : public ActionRunTest {
protected:
    // Served before each test, so every Start finds the mock instead of the machine's login
    // manager.
    void SetUp() override { ASSERT_TRUE(bus.serve(kLogind, "logind")); }

    PrivateSystemBus bus;
};

TEST_F(BootTest, TheRestartIsAskedForWithoutInteraction) {
    auto& boot = add<ACTION_BOOT>(KindCode::Boot);
    boot.Start(store);
    EXPECT_EQ(boot.Status(), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    // The call log shows Reboot with a false argument, that is, without interactive
    // authentication.
    EXPECT_NE(bus.callLog(kLogind).find("Reboot False"), std::string::npos) << bus.callLog(kLogind);
    EXPECT_EQ(ui.runInfoKeys(), std::vector<std::string>{"BootRequested"});
}

TEST_F(BootTest, ARefusedRestartIsAnErrorWithTheSystemsText) {
    // Replaces Reboot with a method taking one boolean that raises the given error.
    ASSERT_EQ(bus.call(kLogind, "/org/freedesktop/login1", "org.freedesktop.DBus.Mock", "AddMethod",
                       {"org.freedesktop.login1.Manager", "Reboot", "b", "",
                        "raise dbus.exceptions.DBusException('Interactive authentication "
                        "required.', name='org.freedesktop.DBus.Error.InteractiveAuthorization"
                        "Required')"}),
              std::nullopt);
    auto& boot = add<ACTION_BOOT>(KindCode::Boot);
    boot.Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    ASSERT_EQ(ui.runInfoLines.size(), 1u);
    EXPECT_EQ(ui.runInfoLines[0].key, "BootFailed");
    // The refusal is reported at level 3 with the error's message as its only parameter.
    EXPECT_EQ(ui.runInfoLines[0].level, 3);
    EXPECT_EQ(ui.runInfoLines[0].params,
              std::vector<std::string>{"Interactive authentication required."});
}

// Uses the plain fixture, so no mock is served; the bus address names a socket in an empty folder.
TEST_F(ActionRunTest, ARestartWithoutBusIsAnError) {
    const TemporaryFolder none;
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (none.path() / "bus").string()).c_str(), 1);
    auto& boot = add<ACTION_BOOT>(KindCode::Boot);
    boot.Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    EXPECT_EQ(ui.runInfoKeys(), std::vector<std::string>{"BootFailed"});
}

} // namespace
} // namespace ravelin
