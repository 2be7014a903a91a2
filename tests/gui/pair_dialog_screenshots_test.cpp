// Renders the two pair dialogs of the file-set dialogs, in German, beside the property dialogs
// (scripts/dialog-screenshots.sh sets RAVELIN_DIALOG_SCREENSHOTS); without it nothing is done.

#include "copy_files_dialog.h"
#include "dialog_widgets.h"
#include "gui_fixture.h"
#include "recording_user_interface.h"
#include "rename_files_dialog.h"

#include <QLineEdit>
#include <cstdlib>
#include <filesystem>

namespace ravelin::testing {
namespace {

class DialogScreenshotsOfPairs : public GuiTest {};

TEST_F(DialogScreenshotsOfPairs, RenderBothPairDialogs) {
    const char* target = std::getenv("RAVELIN_DIALOG_SCREENSHOTS");
    if (target == nullptr) {
        GTEST_SKIP() << "RAVELIN_DIALOG_SCREENSHOTS not set";
    }
    ShellEnvironment german(
        RAVELIN_BIN_DIR, Branding{},
        SettingsStore(folder.path() / "shots", folder.path() / "shots-m", "Software\\Test"));
    german.loadLanguage(49);
    RecordingUserInterface ui;
    DialogContext context{german.catalogue(), ui, german.settings(), german.globals()};
    FolderPairDialog folders(nullptr, context, "/srv/daten/eingang", "/srv/sicherung/eingang");
    EXPECT_TRUE(
        saveDialogScreenshot(folders, std::filesystem::path(target) / "copy_files_pair.png"));
    NamePairDialog names(nullptr, context, "*.log", "*.old");
    EXPECT_TRUE(
        saveDialogScreenshot(names, std::filesystem::path(target) / "rename_files_pair.png"));
}

} // namespace
} // namespace ravelin::testing
