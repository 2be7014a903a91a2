#pragma once

// How the desktop shows and edits each object kind: the command that adds one, its picture and
// its property dialog, one row per kind. Kinds this program cannot create yet keep their row, so
// that their menu entries show greyed with their pictures; a kind without a dialog is simply not
// editable.

#include "core/command_id.h"
#include "core/kind_table.h"
#include "dialogs/dialog_context.h"

#include <span>
#include <string_view>

class QWidget;

namespace ravelin {

class OBJECT;

// Shows the modal dialog for object. True when it was accepted and the object took the values.
using PropertyDialogOpener = bool (*)(QWidget* parent, OBJECT& object,
                                      const DialogContext& context);

struct GuiKindInfo {
    KindCode kind{};
    CommandId addCommand{};
    std::string_view picture; // a name for icons::picture
    PropertyDialogOpener openDialog = nullptr;
};

// Every kind's row, in the tool bar's order.
std::span<const GuiKindInfo> standardGuiKinds();
// Null when no row has the kind / the add command.
const GuiKindInfo* findGuiKind(KindCode kind);
const GuiKindInfo* findGuiKindByCommand(CommandId addCommand);

// Whether objects of kind have a property dialog.
bool hasPropertyDialog(KindCode kind);
// Opens the dialog of the object's kind. False when the kind has none or it was cancelled.
bool openPropertyDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
