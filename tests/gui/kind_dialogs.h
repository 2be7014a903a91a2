#pragma once

// Opens the property dialog of every object kind that has one, each on a fresh object of a scratch
// job, hands the open dialog to visit and closes it again unchanged.

#include "core/object.h"
#include "core/taskpool.h"
#include "dialogs/dialog_context.h"
#include "dialogs/gui_kinds.h"
#include "gui/modal_answer.h"
#include "objects/kind_registry.h"
#include "support/recording_user_interface.h"
#include "widgets/shell_environment.h"

#include <QDialog>
#include <functional>

namespace ravelin::testing {

inline void visitEveryKindDialog(ShellEnvironment& env, QWidget* parent,
                                 const std::function<void(QWidget& dialog)>& visit) {
    TASKPOOL job(standardKinds());
    RecordingUserInterface ui;
    const DialogContext context{env.catalogue(), ui, env.settings(), env.globals()};
    for (const GuiKindInfo& gui : standardGuiKinds()) {
        if (gui.openDialog == nullptr || !canCreate(standardKinds(), gui.kind)) {
            continue;
        }
        OBJECT& object = job.appendObject(job.createObject(gui.kind));
        object.CreatePlugs();
        object.SetDefaultName();
        answerModals({[&visit](QWidget* dialog) {
            visit(*dialog);
            static_cast<QDialog*>(dialog)->reject();
        }});
        gui.openDialog(parent, object, context);
    }
}

} // namespace ravelin::testing
