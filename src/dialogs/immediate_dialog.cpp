#include "dialogs/immediate_dialog.h"

#include "dialogs/object_dialog.h"

namespace ravelin {

bool openImmediateDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    // It has no settings of its own and writes no variables.
    ObjectDialog dialog(parent, object, context, kCommonName | kCommonActive);
    return runObjectDialog(dialog);
}

} // namespace ravelin
