#pragma once

// The program's own pictures, compiled in from resources/icons (one SVG file per picture).

#include "admin/model/admin_tree.h"
#include "admin/model/folder_places.h"

#include <QIcon>
#include <string_view>

namespace ravelin::icons {

// The picture of an administration tree item; folders show what kind of folder they are. Never
// null.
QIcon treeItem(TreeItemType type, FolderType folder = FolderType::Explicit);

// The picture of a frame command (run, save, zoom in, zoom out); a null icon for a command
// without one, which the tool bar then shows as text.
QIcon command(int id);

// The picture of an object kind by the picture name of its kind-table row; a null icon when the
// name is empty (the kind draws itself) or no picture has that name.
QIcon kindPicture(std::string_view picture);

} // namespace ravelin::icons
