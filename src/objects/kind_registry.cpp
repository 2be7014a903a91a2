/*
 * Builds the table of every object kind the program can create from one constant array. Each entry
 * pairs a tag with a kind code, a family, a number, a German text and a factory, makeObject
 * instantiated for the object's class. The array holds 21 kinds: 17 actions, two flow controls
 * (CONDITION and STOP) and two events (IMMEDIATE and TIMER). standardKinds wraps the array in a
 * KindTable once and hands out that one table. A new kind goes into the array at its place in byte
 * order of its tag; for example READ-FILE comes before RECEIVE-MAIL because their third bytes
 * compare A before C. A hyphen sorts before any letter.
 */
#include "objects/kind_registry.h"

#include "objects/data/action_odbc.h"
#include "objects/data/action_xml.h"
#include "objects/events/event_immediate.h"
#include "objects/events/event_timer.h"
#include "objects/files/action_copy_files.h"
#include "objects/files/action_delete_files.h"
#include "objects/files/action_read_file.h"
#include "objects/files/action_rename_files.h"
#include "objects/files/action_write_file.h"
#include "objects/flow/flowctl_condition.h"
#include "objects/flow/flowctl_stop.h"
#include "objects/net/action_http_request.h"
#include "objects/net/action_receive_mail.h"
#include "objects/net/action_send_mail.h"
#include "objects/system/action_assign.h"
#include "objects/system/action_boot.h"
#include "objects/system/action_popup.h"
#include "objects/system/action_run.h"
#include "objects/system/action_service_control.h"
#include "objects/system/action_wait.h"
#include "objects/system/action_write_log.h"

namespace ravelin {

namespace {

// Sorted by tag in byte order; kinds join as they are built.
constexpr KindInfo kStandardKinds[] = {
    {"ASSIGN", KindCode::Assign, ObjectFamily::Action, 3317, "Variablenzuweisung",
     &makeObject<ACTION_ASSIGN>},
    {"BOOT", KindCode::Boot, ObjectFamily::Action, 3300, "Neustart des Computers",
     &makeObject<ACTION_BOOT>},
    {"CONDITION", KindCode::Condition, ObjectFamily::FlowControl, 3311, "Bedingung",
     &makeObject<FLOWCTL_CONDITION>},
    {"COPY-FILES", KindCode::CopyFiles, ObjectFamily::Action, 3303, "Dateien kopieren",
     &makeObject<ACTION_COPY_FILES>},
    {"DELETE-FILES", KindCode::DeleteFiles, ObjectFamily::Action, 3304, "Dateien l\xF6schen",
     &makeObject<ACTION_DELETE_FILES>},
    {"HTTP-REQUEST", KindCode::HttpRequest, ObjectFamily::Action, 3320, "HTTP Request",
     &makeObject<ACTION_HTTP_REQUEST>},
    {"IMMEDIATE", KindCode::Immediate, ObjectFamily::Event, 3313, "Einmaliger Start",
     &makeObject<EVENT_IMMEDIATE>},
    {"ODBC", KindCode::Odbc, ObjectFamily::Action, 3307, "ODBC-Datenbankoperation",
     &makeObject<ACTION_ODBC>},
    {"POPUP", KindCode::Popup, ObjectFamily::Action, 3309, "Dialogfenster",
     &makeObject<ACTION_POPUP>},
    {"READ-FILE", KindCode::ReadFile, ObjectFamily::Action, 3314, "Datei einlesen",
     &makeObject<ACTION_READ_FILE>},
    {"RECEIVE-MAIL", KindCode::ReceiveMail, ObjectFamily::Action, 3318, "Mail empfangen",
     &makeObject<ACTION_RECEIVE_MAIL>},
    {"RENAME-FILES", KindCode::RenameFiles, ObjectFamily::Action, 3305, "Dateien umbenennen",
     &makeObject<ACTION_RENAME_FILES>},
    {"RUN", KindCode::Run, ObjectFamily::Action, 3301, "Programm starten", &makeObject<ACTION_RUN>},
    {"SEND-MAIL", KindCode::SendMail, ObjectFamily::Action, 3306, "Mail versenden",
     &makeObject<ACTION_SEND_MAIL>},
    {"SERVICE-CONTROL", KindCode::ServiceControl, ObjectFamily::Action, 3316, "Dienststeuerung",
     &makeObject<ACTION_SERVICE_CONTROL>},
    {"STOP", KindCode::Stop, ObjectFamily::FlowControl, 3312, "Stop", &makeObject<FLOWCTL_STOP>},
    {"TIMER", KindCode::Timer, ObjectFamily::Event, 3302, "Timer", &makeObject<EVENT_TIMER>},
    {"WAIT", KindCode::Wait, ObjectFamily::Action, 3308, "Warten", &makeObject<ACTION_WAIT>},
    {"WRITE-FILE", KindCode::WriteFile, ObjectFamily::Action, 3315, "Datei schreiben",
     &makeObject<ACTION_WRITE_FILE>},
    {"WRITE-LOG", KindCode::WriteLog, ObjectFamily::Action, 3310, "Logeintrag",
     &makeObject<ACTION_WRITE_LOG>},
    {"XML", KindCode::Xml, ObjectFamily::Action, 3319, "XML serialisieren",
     &makeObject<ACTION_XML>},
};

} // namespace

// Every call returns the same table, so callers may keep the reference for as long as the program
// runs.
const KindTable& standardKinds() {
    // A function-local static is built on the first call, and the language makes that first build
    // happen once even if several threads call at the same time. Later calls do not touch the
    // array again.
    static const KindTable table(kStandardKinds);
    return table;
}

} // namespace ravelin
