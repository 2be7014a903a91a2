#pragma once

// What the administration tree shows, as plain data: the item types with their icons, the
// commands of the context menus and which of them a folder's type disables.

#include "admin/model/folder_places.h"

namespace ravelin {

enum class TreeItemType {
    Root = 1,
    ServerFarm = 2,
    FolderFarm = 3,
    Server = 4,
    Job = 5,
    Folder = 6,
    DemoJob = 7,
};

// The icon resource of an item type (101 root ... 133 demo job).
int treeItemIcon(TreeItemType type);

// Whether the label of an item may be edited in place: servers, and jobs outside a demo folder.
bool treeItemLabelEditable(TreeItemType type, FolderType folder = FolderType::Explicit);

// Commands of the context menus and of the frame that reach the tree's items.
namespace admincommand {
inline constexpr int kAddServer = 97;
inline constexpr int kRenameServer = 98;
inline constexpr int kRemoveServer = 99;
inline constexpr int kAddFolder = 68;
inline constexpr int kRemoveFolder = 95;
inline constexpr int kChooseFolderDirectory = 101;
inline constexpr int kNewJob = 102;
inline constexpr int kPasteJob = 142;
inline constexpr int kShowXml = 72;
inline constexpr int kRenameJob = 67;
inline constexpr int kDeleteJob = 93;
inline constexpr int kDuplicateJob = 94;
inline constexpr int kCopyJob = 141;
inline constexpr int kRunJob = 103;
// Frame commands.
inline constexpr int kCopy = 47;
inline constexpr int kPaste = 48;
inline constexpr int kDelete = 52;
inline constexpr int kRename = 100;
inline constexpr int kRun = 104;
inline constexpr int kSave = 43;
} // namespace admincommand

// Whether a command of a folder's menu (itemType Folder) or of a job's menu (Job or DemoJob) is
// enabled in a folder of that type. Commands of other menus are always enabled.
bool menuCommandEnabled(TreeItemType itemType, FolderType folder, int command);

} // namespace ravelin
