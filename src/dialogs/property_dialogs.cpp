/*
 * Maps each object kind code to the function that opens its property dialog. open() looks up the
 * object's kind and reports whether a dialog was shown and accepted. standardPropertyDialogs()
 * fills one shared table with every dialog this program offers and hands out that same const
 * instance on every call. Supporting a new kind means including its dialog header and adding one
 * row to that table.
 */
#include "dialogs/property_dialogs.h"

#include "core/kind_table.h"
#include "core/object.h"
#include "dialogs/assign_dialog.h"
#include "dialogs/boot_dialog.h"
#include "dialogs/condition_dialog.h"
#include "dialogs/copy_files_dialog.h"
#include "dialogs/delete_files_dialog.h"
#include "dialogs/http_request_dialog.h"
#include "dialogs/immediate_dialog.h"
#include "dialogs/odbc_dialog.h"
#include "dialogs/popup_dialog.h"
#include "dialogs/read_file_dialog.h"
#include "dialogs/receive_mail_dialog.h"
#include "dialogs/rename_files_dialog.h"
#include "dialogs/run_dialog.h"
#include "dialogs/send_mail_dialog.h"
#include "dialogs/service_control_dialog.h"
#include "dialogs/stop_dialog.h"
#include "dialogs/timer_dialog.h"
#include "dialogs/wait_dialog.h"
#include "dialogs/write_file_dialog.h"
#include "dialogs/write_log_dialog.h"
#include "dialogs/xml_dialog.h"

namespace ravelin {

bool PropertyDialogs::open(QWidget* parent, OBJECT& object, const DialogContext& context) const {
    const auto found = m_openers.find(object.kind().kind);
    // An unregistered kind returns false without showing anything, the same result as a cancelled
    // dialog.
    return found != m_openers.end() && found->second(parent, object, context);
}

const PropertyDialogs& standardPropertyDialogs() {
    // A function-local static is built once, on the first call, and C++ guarantees that
    // initialisation runs only once even under concurrent calls. After that, every caller shares
    // the same table, which stays read-only.
    static const PropertyDialogs dialogs = [] {
        PropertyDialogs table;
        // One row per kind: table.add(kind, open function).
        table.add(KindCode::CopyFiles, openCopyFilesDialog);
        table.add(KindCode::DeleteFiles, openDeleteFilesDialog);
        table.add(KindCode::RenameFiles, openRenameFilesDialog);
        table.add(KindCode::Wait, openWaitDialog);
        table.add(KindCode::WriteLog, openWriteLogDialog);
        table.add(KindCode::Popup, openPopupDialog);
        table.add(KindCode::ReadFile, openReadFileDialog);
        table.add(KindCode::WriteFile, openWriteFileDialog);
        table.add(KindCode::Assign, openAssignDialog);
        table.add(KindCode::Timer, openTimerDialog);
        table.add(KindCode::Immediate, openImmediateDialog);
        table.add(KindCode::Condition, openConditionDialog);
        table.add(KindCode::Stop, openStopDialog);
        table.add(KindCode::Run, openRunDialog);
        table.add(KindCode::Boot, openBootDialog);
        table.add(KindCode::ServiceControl, openServiceControlDialog);
        table.add(KindCode::SendMail, openSendMailDialog);
        table.add(KindCode::ReceiveMail, openReceiveMailDialog);
        table.add(KindCode::HttpRequest, openHttpRequestDialog);
        table.add(KindCode::Odbc, openOdbcDialog);
        table.add(KindCode::Xml, openXmlDialog);
        // The filled table is returned by value and becomes the static instance.
        return table;
    }();
    return dialogs;
}

} // namespace ravelin
