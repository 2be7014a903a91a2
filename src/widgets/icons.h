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

// The name of the one picture that is drawn rather than read from a file: a yellow diamond through
// the midpoints of the sides of the box it fills (the condition's body).
inline constexpr std::string_view kDiamond = "diamond";

// A picture by its name (a command's or an object kind's); a null icon when the name is empty or
// no picture has it, so that callers can fall back to text or a plain box. Drawn at any size.
QIcon picture(std::string_view name);

// The name of the product's icon in the desktop's icon theme, and of its desktop entry.
inline constexpr const char* kApplicationName = "ravelin";

// The product's icon: the icon theme's where the program is installed, else the program's own
// drawing of it. Never null.
QIcon application();

} // namespace ravelin::icons
