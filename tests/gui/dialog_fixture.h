#pragma once

// A job with objects to open property dialogs on, the context they need (the boxes they show
// are recorded, not shown), and helpers to look at the result.

#include "core/job_file.h"
#include "core/object.h"
#include "core/taskpool.h"
#include "dialogs/dialog_context.h"
#include "dialogs/object_dialog.h"
#include "gui/gui_fixture.h"
#include "objects/kind_registry.h"
#include "support/recording_user_interface.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <memory>
#include <string>
#include <string_view>

namespace ravelin::testing {

class DialogTest : public GuiTest {
protected:
    // A new object of kind as the editor makes one: plugs, default name (made unique), appended.
    OBJECT& addObject(KindCode kind, std::string_view name = {}) {
        OBJECT& object = job.appendObject(job.createObject(kind));
        object.CreatePlugs();
        object.SetDefaultName();
        if (!name.empty()) {
            object.setName(name);
        }
        job.makeUniqueName(object);
        job.setModified(false);
        return object;
    }

    // The job's file form, and a fresh job read back from it.
    std::string fileForm() const { return jobText(job, false); }
    std::unique_ptr<TASKPOOL> reloaded() const {
        auto copy = std::make_unique<TASKPOOL>(standardKinds());
        EXPECT_EQ(pasteJobText(*copy, fileForm()).status, 0);
        return copy;
    }

    static void pressOk(ObjectDialog& dialog) {
        dialog.buttons()->button(QDialogButtonBox::Ok)->click();
    }
    std::vector<std::string> boxKeys() const { return ui.boxKeys(); }

    TASKPOOL job{standardKinds()};
    RecordingUserInterface ui;
    DialogContext context{env->catalogue(), ui, env->settings(), env->globals()};
};

} // namespace ravelin::testing
