/*
 * Checks Branding::load: with no branding file next to the given program path it returns the
 * built-in defaults. Otherwise it reads the .oem file that filePath derives by swapping the
 * program's extension, taking keys only from its [oem] section and keeping defaults for keys that
 * are absent.
 */
#include "core/branding.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

TEST(Branding, MissingFileGivesTheDefaults) {
    const TemporaryFolder folder;
    const Branding branding = Branding::load(folder.path() / "ravelin");
    EXPECT_EQ(branding.windowTitle, "Varnholt");
    EXPECT_EQ(branding.globalRegKey, "Software\\Tarnis Software\\Varnholt");
    EXPECT_EQ(branding.serviceName, "");
    EXPECT_EQ(branding.serviceDisplayName, "");
}

TEST(Branding, FileBesideTheProgramOverridesOnlyTheKeysItHolds) {
    const TemporaryFolder folder;
    EXPECT_EQ(Branding::filePath(folder.path() / "bin" / "ravelin-cli"),
              folder.path() / "bin" / "ravelin-cli.oem");
    // The key names differ in case from the field names, and GlobalRegKey sits in another section,
    // so it must be ignored.
    folder.write("bin/ravelin.oem",
                 "[oem]\r\nccwindowtitle=Kr\xE4henhof\r\n"
                 "ServiceName=RavelinSvc\r\n[Other]\r\nGlobalRegKey=ignored\r\n");

    const Branding branding = Branding::load(folder.path() / "bin" / "ravelin.exe");
    EXPECT_EQ(branding.windowTitle, "Kr\xE4henhof");
    EXPECT_EQ(branding.serviceName, "RavelinSvc");
    EXPECT_EQ(branding.globalRegKey, "Software\\Tarnis Software\\Varnholt");
}

} // namespace
} // namespace ravelin
