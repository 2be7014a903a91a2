#pragma once

// The commands of the desktop program: menus, tool bar, accelerators and context menus send
// them. An id is also the number of the command's tip string; its menu entry is the string
// 14100 higher. The numbers are shared with the resource-string tables, so they never change.

namespace ravelin {

enum class CommandId : int {
    // The frame's own.
    About = 10,
    Cascade = 11,
    SideBySide = 12,
    ArrangeIcons = 13,
    OneBelowOther = 14,
    TileEvenly = 15,
    CloseAll = 17,
    Exit = 20,
    Help = 21,
    Open = 39,
    New = 70,
    Language = 126,
    Settings = 145,
    // The administration window's.
    Close = 40,
    Save = 43,
    SaveAs = 44,
    Refresh = 96,
    Rename = 100,
    Run = 104,
    Level = 140,
    // The job editor's (copy, paste and delete also reach the administration tree).
    Cut = 46,
    Copy = 47,
    Paste = 48,
    ZoomIn = 49,
    ZoomOut = 50,
    Delete = 52,
    SelectAll = 88,
    Undo = 130,
    Redo = 131,
    ReadOnly = 132,
    Demo = 143,
    // Adding an object of a kind.
    AddTimer = 107,
    AddImmediate = 108,
    AddRun = 109,
    AddCopyFiles = 110,
    AddDeleteFiles = 111,
    AddRenameFiles = 112,
    AddSendMail = 113,
    AddOdbc = 114,
    AddPopup = 115,
    AddWriteLog = 116,
    AddWait = 117,
    AddBoot = 118,
    AddCondition = 119,
    AddStop = 120,
    AddReadFile = 128,
    AddWriteFile = 133,
    AddServiceControl = 135,
    AddAssign = 137,
    AddReceiveMail = 138,
    AddXml = 147,
    AddHttpRequest = 148,
    // The context menus of the administration tree's items.
    RenameJob = 67,
    AddFolder = 68,
    ShowXml = 72,
    DeleteJob = 93,
    DuplicateJob = 94,
    RemoveFolder = 95,
    AddServer = 97,
    RenameServer = 98,
    RemoveServer = 99,
    ChooseFolderDirectory = 101,
    NewJob = 102,
    RunJob = 103,
    CopyJob = 141,
    PasteJob = 142,
    // Fires the job's immediate starts in the job service running on this machine.
    RunServedJob = 149,
};

// The resource string of the command's tip (status line and tool-bar tip).
constexpr int tipString(CommandId id) {
    return static_cast<int>(id);
}

// The resource string of the command's menu entry.
constexpr int menuEntryString(CommandId id) {
    return 14100 + static_cast<int>(id);
}

} // namespace ravelin
