#pragma once

// A job of real object kinds on a sheet without raster snapping (so positions are exact), an
// editor over it with a recording interface, and helpers to place objects and read the job back.

#include "core/catalogue.h"
#include "core/job_file.h"
#include "core/taskpool.h"
#include "editor/job_edits.h"
#include "objects/kind_registry.h"
#include "support/recording_user_interface.h"

#include <string>

#include <gtest/gtest.h>

namespace ravelin {

class EditorTest : public ::testing::Test {
protected:
    EditorTest() { job.SetProperty(TASKPOOL::kPropRaster, "0"); }

    // An action named name with its two plugs (input west, output east) at x, y.
    OBJECT& place(const std::string& name, int x, int y) {
        OBJECT& object = job.appendObject(job.createObject(KindCode::CopyFiles));
        object.CreatePlugs();
        object.setName(name);
        object.setRect({x, y, x + 150, y + 150});
        return object;
    }
    static PLUG& out(const OBJECT& object) { return *object.firstPlugOfType(PlugType::Output); }
    static PLUG& in(const OBJECT& object) { return *object.firstPlugOfType(PlugType::Input); }
    static SheetPoint topLeft(const OBJECT& object) {
        return {object.rect().left, object.rect().top};
    }

    // Everything the file holds plus the link marks the file leaves out.
    std::string state() const {
        std::string text = jobText(job, false);
        for (const auto& link : job.links()) {
            text += link->selected() ? '1' : '0';
        }
        return text;
    }
    std::vector<std::string> boxKeys() const { return ui.boxKeys(); }

    TASKPOOL job{standardKinds()};
    RecordingUserInterface ui;
    Catalogue catalogue;
    JobEdits edits{job, ui, catalogue, EditOptions{}};
};

} // namespace ravelin
