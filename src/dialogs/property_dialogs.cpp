#include "dialogs/property_dialogs.h"

#include "core/kind_table.h"
#include "core/object.h"
#include "dialogs/assign_dialog.h"
#include "dialogs/condition_dialog.h"
#include "dialogs/copy_files_dialog.h"
#include "dialogs/delete_files_dialog.h"
#include "dialogs/immediate_dialog.h"
#include "dialogs/popup_dialog.h"
#include "dialogs/read_file_dialog.h"
#include "dialogs/rename_files_dialog.h"
#include "dialogs/stop_dialog.h"
#include "dialogs/timer_dialog.h"
#include "dialogs/wait_dialog.h"
#include "dialogs/write_file_dialog.h"
#include "dialogs/write_log_dialog.h"

namespace ravelin {

bool PropertyDialogs::open(QWidget* parent, OBJECT& object, const DialogContext& context) const {
    const auto found = m_openers.find(object.kind().kind);
    return found != m_openers.end() && found->second(parent, object, context);
}

const PropertyDialogs& standardPropertyDialogs() {
    static const PropertyDialogs dialogs = [] {
        PropertyDialogs table;
        // One row per kind: table.add(kind code, open function).
        table.add(102, openCopyFilesDialog);
        table.add(103, openDeleteFilesDialog);
        table.add(104, openRenameFilesDialog);
        table.add(106, openWaitDialog);
        table.add(108, openWriteLogDialog);
        table.add(109, openPopupDialog);
        table.add(110, openReadFileDialog);
        table.add(111, openWriteFileDialog);
        table.add(113, openAssignDialog);
        table.add(200, openTimerDialog);
        table.add(201, openImmediateDialog);
        table.add(300, openConditionDialog);
        table.add(301, openStopDialog);
        return table;
    }();
    return dialogs;
}

} // namespace ravelin
