#pragma once

// What the administration tree shows, as plain data: the item types with their icons, the
// commands of the context menus and which of them a folder's type disables.

#include "admin/model/folder_places.h"
#include "core/command_id.h"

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

// Whether a command of a folder's menu (itemType Folder) or of a job's menu (Job or DemoJob) is
// enabled in a folder of that type. Commands of other menus are always enabled.
bool menuCommandEnabled(TreeItemType itemType, FolderType folder, CommandId command);

} // namespace ravelin
