/*
 * Tests loading libsystemd at run time: openSystemdLibrary either returns every function it
 * resolves or leaves a message in failure that names the library file or the first function it
 * could not find.
 */
#include "platform/systemd_library.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

TEST(SystemdLibrary, OpensWithEveryFunctionOrSaysWhyNot) {
    std::string failure;
    const std::optional<SystemdLibrary> library = openSystemdLibrary("libsystemd.so.0", failure);
    ASSERT_TRUE(library) << failure;
    EXPECT_NE(library->sd_bus_open_system, nullptr);
    EXPECT_NE(library->sd_watchdog_enabled, nullptr);
    // These global accessors report the library opened for the process as a whole, separately from
    // the local one.
    EXPECT_NE(systemdLibrary(), nullptr);
    EXPECT_EQ(systemdFailure(), "");

    // A missing file, and a library without the functions.
    EXPECT_FALSE(openSystemdLibrary("libravelin-no-such-library.so.0", failure));
    EXPECT_NE(failure.find("libravelin-no-such-library.so.0"), std::string::npos) << failure;
    EXPECT_FALSE(openSystemdLibrary("libc.so.6", failure));
    EXPECT_EQ(failure, "libc.so.6 lacks sd_bus_open_system");
}

} // namespace
} // namespace ravelin
