/*
 * Keeps one static table that joins each object kind to the command that adds it, the name of its
 * picture and the function that opens its property dialog, in the tool bar's order. Every lookup
 * scans that table linearly and returns the first matching row, so a kind or add command listed
 * twice would only ever find its earlier row. hasPropertyDialog and openPropertyDialog both go
 * through findGuiKind. A kind with no row, or a row whose opener is null, therefore counts as not
 * editable instead of failing.
 */
#include "dialogs/gui_kinds.h"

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
#include "widgets/icons.h"

namespace ravelin {

namespace {

using enum CommandId;

// In the tool bar's order. A kind joins with its add command, picture and dialog opener.
constexpr GuiKindInfo kGuiKinds[] = {
    {KindCode::Immediate, AddImmediate, "EventImmediate", &openImmediateDialog},
    {KindCode::Timer, AddTimer, "EventTimer", &openTimerDialog},
    {KindCode::Condition, AddCondition, icons::kDiamond, &openConditionDialog},
    {KindCode::Stop, AddStop, "FlowCtlStop", &openStopDialog},
    {KindCode::Run, AddRun, "ActionRun", &openRunDialog},
    {KindCode::ServiceControl, AddServiceControl, "ActionServiceControl",
     &openServiceControlDialog},
    {KindCode::CopyFiles, AddCopyFiles, "ActionCopyFiles", &openCopyFilesDialog},
    {KindCode::DeleteFiles, AddDeleteFiles, "ActionDeleteFiles", &openDeleteFilesDialog},
    {KindCode::RenameFiles, AddRenameFiles, "ActionRenameFiles", &openRenameFilesDialog},
    {KindCode::ReadFile, AddReadFile, "ActionReadFile", &openReadFileDialog},
    {KindCode::WriteFile, AddWriteFile, "ActionWriteFile", &openWriteFileDialog},
    {KindCode::SendMail, AddSendMail, "ActionSendMail", &openSendMailDialog},
    {KindCode::ReceiveMail, AddReceiveMail, "ActionReceiveMail", &openReceiveMailDialog},
    {KindCode::HttpRequest, AddHttpRequest, "ActionHttpRequest", &openHttpRequestDialog},
    {KindCode::Odbc, AddOdbc, "ActionOdbc", &openOdbcDialog},
    {KindCode::Xml, AddXml, "ActionXml", &openXmlDialog},
    {KindCode::Popup, AddPopup, "ActionPopup", &openPopupDialog},
    {KindCode::WriteLog, AddWriteLog, "ActionWriteLog", &openWriteLogDialog},
    {KindCode::Wait, AddWait, "ActionWait", &openWaitDialog},
    {KindCode::Assign, AddAssign, "ActionAssign", &openAssignDialog},
    {KindCode::Boot, AddBoot, "ActionBoot", &openBootDialog},
};

} // namespace

// The span views the static array, so its rows stay valid for the whole run and callers may keep
// pointers into them.
std::span<const GuiKindInfo> standardGuiKinds() {
    return kGuiKinds;
}

// Compares only the kind code. The result points into the static table and is never freed by the
// caller.
const GuiKindInfo* findGuiKind(KindCode kind) {
    for (const GuiKindInfo& row : kGuiKinds) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

const GuiKindInfo* findGuiKindByCommand(CommandId addCommand) {
    for (const GuiKindInfo& row : kGuiKinds) {
        if (row.addCommand == addCommand) {
            return &row;
        }
    }
    return nullptr;
}

bool hasPropertyDialog(KindCode kind) {
    const GuiKindInfo* row = findGuiKind(kind);
    return row != nullptr && row->openDialog != nullptr;
}

// The && chain calls the opener only when a row exists and its opener is set, so neither case can
// reach a null call. The lookup uses the kind code held inside object.kind().
bool openPropertyDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    const GuiKindInfo* row = findGuiKind(object.kind().kind);
    return row != nullptr && row->openDialog != nullptr && row->openDialog(parent, object, context);
}

} // namespace ravelin
