// Every dialog fits a small screen of 1280 x 720 logical pixels, the size of a 720p laptop or of
// a 2560 x 1440 screen at twice the scale: what it needs (its size hint) is no larger.

#include "editor/job_editor.h"
#include "gui/gui_fixture.h"
#include "gui/kind_dialogs.h"
#include "shell/settings_dialog.h"
#include "widgets/level_dialog.h"

namespace ravelin::testing {
namespace {

constexpr QSize kSmallScreen(1280, 720);

using DialogSizesTest = GuiTest;

TEST_F(DialogSizesTest, EveryDialogFitsASmallScreen) {
    std::vector<std::pair<QString, QSize>> needs;
    const auto note = [&needs](const QWidget& dialog) {
        needs.emplace_back(QString::fromLatin1(dialog.metaObject()->className()) +
                               QStringLiteral(" ") + dialog.windowTitle(),
                           dialog.sizeHint());
    };
    note(LevelDialog(*env));
    note(SettingsDialog(*env));

    visitEveryKindDialog(*env, nullptr, note);

    EXPECT_GT(needs.size(), 15u);
    for (const auto& [dialog, size] : needs) {
        EXPECT_LE(size.width(), kSmallScreen.width()) << dialog.toStdString();
        EXPECT_LE(size.height(), kSmallScreen.height()) << dialog.toStdString();
    }
}

} // namespace
} // namespace ravelin::testing
