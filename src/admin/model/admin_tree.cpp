/*
 * Maps tree item types to their icon resources and decides, from an item's type and its folder's
 * type, whether its label can be edited and which context-menu commands are enabled. Demo folders
 * lose every command that would change their files or their place in the farm, while my-jobs
 * folders lose only the two that remove the folder or repoint its directory.
 */
#include "admin/model/admin_tree.h"

#include <algorithm>

namespace ravelin {

int treeItemIcon(TreeItemType type) {
    switch (type) {
    case TreeItemType::Root:
        return 101;
    case TreeItemType::ServerFarm:
        return 102;
    case TreeItemType::FolderFarm:
        return 108;
    case TreeItemType::Server:
        return 103;
    case TreeItemType::Job:
        return 109;
    case TreeItemType::Folder:
        return 125;
    case TreeItemType::DemoJob:
        return 133;
    }
    // A value outside the listed enumerators falls back to the root's icon.
    return 101;
}

bool treeItemLabelEditable(TreeItemType type, FolderType folder) {
    if (type == TreeItemType::Server) {
        return true;
    }
    return (type == TreeItemType::Job || type == TreeItemType::DemoJob) &&
           folder != FolderType::Demo;
}

bool menuCommandEnabled(TreeItemType itemType, FolderType folder, CommandId command) {
    using enum CommandId;
    auto among = [command](std::initializer_list<CommandId> commands) {
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    };
    if (itemType == TreeItemType::Folder) {
        if (folder == FolderType::Demo) {
            return !among({RemoveFolder, ChooseFolderDirectory, NewJob, PasteJob});
        }
        if (folder == FolderType::MyJobs) {
            return !among({RemoveFolder, ChooseFolderDirectory});
        }
        return true;
    }
    if (itemType == TreeItemType::Job || itemType == TreeItemType::DemoJob) {
        // In a demo folder a job loses delete, rename and duplicate but keeps any other command;
        // outside one every job command is enabled.
        return folder != FolderType::Demo || !among({DeleteJob, RenameJob, DuplicateJob});
    }
    return true;
}

} // namespace ravelin
