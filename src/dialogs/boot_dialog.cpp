/*
 * Builds an ObjectDialog with only the kCommonAction fields and its title, then returns
 * runObjectDialog's result.
 */
#include "dialogs/boot_dialog.h"

#include "dialogs/object_dialog.h"

namespace ravelin {

namespace {
constexpr int kBootTitle = 22110;
} // namespace

bool openBootDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    ObjectDialog dialog(parent, object, context, kCommonAction, kBootTitle,
                        "Rechner herunterfahren");
    return runObjectDialog(dialog);
}

} // namespace ravelin
