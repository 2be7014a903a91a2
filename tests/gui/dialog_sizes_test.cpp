// Every dialog fits a small screen of 1280 x 720 logical pixels, the size of a 720p laptop or of
// a 2560 x 1440 screen at twice the scale: what it needs (its size hint) is no larger.

#include "core/object.h"
#include "core/taskpool.h"
#include "dialogs/dialog_context.h"
#include "dialogs/gui_kinds.h"
#include "editor/job_editor.h"
#include "gui/gui_fixture.h"
#include "gui/modal_answer.h"
#include "objects/kind_registry.h"
#include "shell/settings_dialog.h"
#include "support/recording_user_interface.h"
#include "widgets/level_dialog.h"

#include <QDialog>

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

    TASKPOOL job(standardKinds());
    RecordingUserInterface ui;
    const DialogContext context{env->catalogue(), ui, env->settings(), env->globals()};
    for (const GuiKindInfo& gui : standardGuiKinds()) {
        if (gui.openDialog == nullptr || !canCreate(standardKinds(), gui.kind)) {
            continue;
        }
        OBJECT& object = job.appendObject(job.createObject(gui.kind));
        object.CreatePlugs();
        object.SetDefaultName();
        answerModals({[&note](QWidget* dialog) {
            note(*dialog);
            static_cast<QDialog*>(dialog)->reject();
        }});
        gui.openDialog(nullptr, object, context);
    }

    EXPECT_GT(needs.size(), 15u);
    for (const auto& [dialog, size] : needs) {
        EXPECT_LE(size.width(), kSmallScreen.width()) << dialog.toStdString();
        EXPECT_LE(size.height(), kSmallScreen.height()) << dialog.toStdString();
    }
}

} // namespace
} // namespace ravelin::testing
