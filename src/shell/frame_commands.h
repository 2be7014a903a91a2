#pragma once

// What the frame needs to offer a command in its menus and tool bar: the picture of its tool-bar
// button, its shortcut and who carries it out. The command's tip is the resource string
// tipString(id), its menu entry menuEntryString(id); the add-object commands are described with
// their kinds (dialogs/gui_kinds.h).

#include "core/command_id.h"

#include <QKeySequence>
#include <string_view>

namespace ravelin {

class MainWindow;

struct FrameCommand {
    CommandId id{};
    std::string_view picture; // for icons::picture; empty: shown as text on a tool bar
    QKeySequence shortcut;
    // The frame's own handler; null for a command the frame hands to the active administration
    // window, which hands the open job's commands on to its editor.
    void (*handler)(MainWindow& frame) = nullptr;
    // The key is shown in the menu but handled by the view that has the focus (the job editor
    // or the administration's tree), whose meaning of it depends on what is selected there.
    bool keyOfFocusedView = false;
};

} // namespace ravelin
