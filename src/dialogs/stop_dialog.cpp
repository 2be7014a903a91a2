/*
 * Builds a plain ObjectDialog for a stop object with only the common name, Active,
 * visible-variables and no-insert sections, and returns what runObjectDialog reports.
 */
#include "dialogs/stop_dialog.h"

#include "dialogs/object_dialog.h"

namespace ravelin {

namespace {
constexpr int kStopTitle = 20100;
} // namespace

bool openStopDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    ObjectDialog dialog(parent, object, context,
                        kCommonName | kCommonActive | kCommonVisibleVariables | kCommonNoInsert,
                        kStopTitle, "Automatisation beenden");
    return runObjectDialog(dialog);
}

} // namespace ravelin
