// Renders every property dialog, in German, into the folder RAVELIN_DIALOG_SCREENSHOTS names
// (scripts/dialog-screenshots.sh). Without that variable the test only checks that every row's
// kind has a dialog.

#include "core/object.h"
#include "core/taskpool.h"
#include "dialogs/copy_files_dialog.h"
#include "dialogs/dialog_widgets.h"
#include "dialogs/gui_kinds.h"
#include "dialogs/rename_files_dialog.h"
#include "gui/action_dialog_samples.h"
#include "gui/file_dialog_samples.h"
#include "gui/gui_fixture.h"
#include "gui/modal_answer.h"
#include "objects/events/event_timer.h"
#include "objects/flow/flowctl_condition.h"
#include "objects/kind_registry.h"
#include "objects/net/action_send_mail.h"
#include "servicepicker/service_dialog.h"
#include "support/private_system_bus.h"
#include "support/recording_user_interface.h"

#include <cstdlib>
#include <filesystem>

namespace ravelin::testing {
namespace {

struct Screenshot {
    const char* name; // file name without ".png"
    KindCode kind;
    void (*setup)(OBJECT&); // optional: settings that show the interesting panel
};

// Sets the timer to run between dates, weekly on the days in the mask, and repeatedly with a count
// of 15 in minutes between timeFrom and timeTo; the mask 1 | 2 | 4 | 8 | 16 sets the five lowest
// bits, value 31.
void weeklyRepeatedTimer(OBJECT& object) {
    auto& timer = static_cast<EVENT_TIMER&>(object);
    TimerSettings settings = timer.settings();
    settings.frameMode = kFrameBetweenDates;
    settings.dayMode = kDayWeekly;
    settings.weekdays = 1 | 2 | 4 | 8 | 16;
    settings.timeMode = kTimeRepeated;
    settings.repeatCount = 15;
    settings.repeatUnit = kTuMinutes;
    settings.timeFrom = makeDateTime(0, 0, 0, 8, 0, 0);
    settings.timeTo = makeDateTime(0, 0, 0, 18, 0, 0);
    timer.setSettings(settings);
}

// Two comparison rows; TotalTimesFired is the variable that the linked timer offers.
void comparingCondition(OBJECT& object) {
    auto& condition = static_cast<FLOWCTL_CONDITION&>(object);
    ConditionSettings settings = condition.settings();
    settings.mode = condition_mode::kVarCompare;
    settings.comparisons = "TotalTimesFired\tGT\t3\nSys.Date\tLEAD\t2026";
    condition.setSettings(settings);
}

// Plain fields are set as text by property name, while the recipient list goes through the
// settings: one recipient per line as address\tname, the second with an empty name.
void sampleSendMail(OBJECT& object) {
    object.SetPropertyByName("Sender", "Ravelin <ravelin@example.test>");
    object.SetPropertyByName("Subject", "Sicherung vom {Sys.Date.YYYYMMDD}");
    object.SetPropertyByName("Body", "Guten Morgen,\n\ndie Sicherung ist fertig.\n");
    object.SetPropertyByName("Attachment", "/var/log/ravelin/sicherung.log");
    object.SetPropertyByName("Server", "mail.example.test");
    object.SetPropertyByName("Port", "587");
    object.SetPropertyByName("UserId", "ravelin");
    object.SetPropertyByName("Password", "geheim");
    auto& mail = static_cast<ACTION_SEND_MAIL&>(object);
    SendMailSettings settings = mail.settings();
    settings.recipients = "admin@example.test\tAdministrator\nbackup@example.test\t";
    mail.setSettings(settings);
}

// This and the remaining samples below set only properties by name, and every value is given as
// text.
void sampleReceiveMail(OBJECT& object) {
    object.SetPropertyByName("Host", "pop.example.test");
    object.SetPropertyByName("Account", "eingang");
    object.SetPropertyByName("Password", "geheim");
}

void sampleHttpRequest(OBJECT& object) {
    object.SetPropertyByName("url", "https://status.example.test/{Par.Dienst}/health");
    object.SetPropertyByName("timeout", "20");
}

void sampleOdbc(OBJECT& object) {
    object.SetPropertyByName("Datasource", "Driver=SQLite3;Database={Par.Daten}/bestellungen.db");
    object.SetPropertyByName("Statement", "SELECT nr, kunde, betrag, faellig\nFROM bestellungen\n"
                                          "WHERE kunde = '{Kunde}'\nORDER BY nr");
    object.SetPropertyByName("MultiExecute", "1");
}

void sampleXml(OBJECT& object) {
    object.SetPropertyByName("Content", "{Datei.FileContent}");
    object.SetPropertyByName("DataTag", "item");
    object.SetPropertyByName("MultiExecute", "1");
}

void sampleRun(OBJECT& object) {
    object.SetPropertyByName("Application", "/usr/bin/rsync");
    object.SetPropertyByName("Parameters",
                             "-a --delete /srv/daten/ \"/mnt/sicherung/Daten aktuell/\"");
    object.SetPropertyByName("WorkPath", "/srv");
    object.SetPropertyByName("Prio", "idle");
    object.SetPropertyByName("Mode", "wait");
}

void sampleServiceControl(OBJECT& object) {
    object.SetPropertyByName("ServiceName", "cups");
    object.SetPropertyByName("DisplayName", "CUPS Scheduler");
    object.SetPropertyByName("Mode", "start");
    object.SetPropertyByName("TimeoutTime", "30");
}

// One row per dialog.
const Screenshot kScreenshots[] = {
    {"timer", KindCode::Timer, weeklyRepeatedTimer},
    {"immediate", KindCode::Immediate, nullptr},
    {"condition", KindCode::Condition, comparingCondition},
    {"stop", KindCode::Stop, nullptr},
    {"copy_files", KindCode::CopyFiles, sampleCopyFiles},
    {"delete_files", KindCode::DeleteFiles, sampleDeleteFiles},
    {"rename_files", KindCode::RenameFiles, sampleRenameFiles},
    {"wait", KindCode::Wait, sampleWait},
    {"popup", KindCode::Popup, samplePopup},
    {"assign", KindCode::Assign, sampleAssign},
    {"read_file", KindCode::ReadFile, sampleReadFile},
    {"write_file", KindCode::WriteFile, sampleWriteFile},
    {"write_log", KindCode::WriteLog, sampleWriteLog},
    {"send_mail", KindCode::SendMail, sampleSendMail},
    {"receive_mail", KindCode::ReceiveMail, sampleReceiveMail},
    {"http_request", KindCode::HttpRequest, sampleHttpRequest},
    {"odbc", KindCode::Odbc, sampleOdbc},
    {"xml", KindCode::Xml, sampleXml},
    {"run", KindCode::Run, sampleRun},
    {"boot", KindCode::Boot, nullptr},
    {"service_control", KindCode::ServiceControl, sampleServiceControl},
};

// The installed German texts beside the test program.
class DialogScreenshots : public GuiTest {
protected:
    // Language 49 is loaded into the separate environment before any dialog is built.
    DialogScreenshots() { german.loadLanguage(49); }

    // Read once per fixture; it is null when the variable is unset, which turns rendering off.
    const char* target = std::getenv("RAVELIN_DIALOG_SCREENSHOTS");
    // An environment of its own whose settings are kept in the test folder, apart from env's.
    ShellEnvironment german{
        RAVELIN_BIN_DIR, Branding{},
        SettingsStore(folder.path() / "shots", folder.path() / "shots-m", "Software\\Test")};
    RecordingUserInterface ui;
    DialogContext context{german.catalogue(), ui, german.settings(), german.globals()};
};

// hasPropertyDialog is checked for every row before the target check, so a run without the
// variable still covers the whole table.
TEST_F(DialogScreenshots, RenderEveryDialog) {
    TASKPOOL job(standardKinds());
    // Appended before any table row, so it precedes every rendered object and gives their variable
    // boxes a predecessor to offer.
    OBJECT& before = job.appendObject(job.createObject(KindCode::Timer)); // offers its variable
    before.CreatePlugs();
    before.SetDefaultName();
    // SCOPED_TRACE names the row in any failure below.
    for (const Screenshot& shot : kScreenshots) {
        SCOPED_TRACE(shot.name);
        ASSERT_TRUE(hasPropertyDialog(shot.kind));
        if (target == nullptr) {
            continue;
        }
        OBJECT& object = job.appendObject(job.createObject(shot.kind));
        object.CreatePlugs();
        object.SetDefaultName();
        // Kinds without an input plug are left unlinked.
        if (object.firstPlugOfType(PlugType::Input) != nullptr) {
            job.addLink(*before.firstPlugOfType(PlugType::Output),
                        *object.firstPlugOfType(PlugType::Input));
        }
        if (shot.setup != nullptr) {
            shot.setup(object);
        }
        bool saved = false;
        // One PNG per row in the target folder, named after the row.
        const auto file = std::filesystem::path(target) / (std::string(shot.name) + ".png");
        // The answer saves the dialog's image and closes it instead of pressing OK, which ends the
        // modal run.
        answerModals({[&](QWidget* dialog) {
            saved = saveDialogScreenshot(*dialog, file);
            dialog->close();
        }});
        // Its result is not checked, only whether the image was written.
        openPropertyDialog(nullptr, object, context);
        // saved stays false if the dialog never appeared or the image could not be written.
        EXPECT_TRUE(saved) << file;
    }
}

// The two pair dialogs the file-set dialogs open for a row.
TEST_F(DialogScreenshots, RenderBothPairDialogs) {
    // Both remaining tests only render, so with no target they are skipped rather than passed.
    if (target == nullptr) {
        GTEST_SKIP() << "RAVELIN_DIALOG_SCREENSHOTS not set";
    }
    // The pair dialogs are built directly with sample values and rendered with no modal answer
    // queued.
    FolderPairDialog folders(nullptr, context, "/srv/daten/eingang", "/srv/sicherung/eingang");
    EXPECT_TRUE(
        saveDialogScreenshot(folders, std::filesystem::path(target) / "copy_files_pair.png"));
    NamePairDialog names(nullptr, context, "*.log", "*.old");
    EXPECT_TRUE(
        saveDialogScreenshot(names, std::filesystem::path(target) / "rename_files_pair.png"));
}

// The service picker that the service-control dialog opens, over a service manager of its own.
TEST_F(DialogScreenshots, RenderTheServicePicker) {
    if (target == nullptr) {
        GTEST_SKIP() << "RAVELIN_DIALOG_SCREENSHOTS not set";
    }
    // A private bus serves a mock systemd service manager, and five units are added through the
    // mock's AddService method; each call must return nullopt.
    PrivateSystemBus bus;
    ASSERT_TRUE(bus.serve("org.freedesktop.systemd1", PrivateSystemBus::serviceManagerTemplate()));
    for (const auto& [name, description] :
         {std::pair{"cups.service", "CUPS Scheduler"},
          std::pair{"cron.service", "Regular background program processing daemon"},
          std::pair{"ssh.service", "OpenBSD Secure Shell server"},
          std::pair{"postgresql.service", "PostgreSQL RDBMS"},
          std::pair{"nginx.service", "A high performance web server and a reverse proxy server"}}) {
        ASSERT_EQ(bus.call("org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                           "org.freedesktop.DBus.Mock", "AddService",
                           {name, description, "active", "running", "running", "now"}),
                  std::nullopt);
    }
    // The listing must report failure 0 before its services are moved into the dialog.
    servicepicker::ServiceListing listing = servicepicker::listServices();
    ASSERT_EQ(listing.failure, 0);
    servicepicker::ServiceDialog dialog(std::move(listing.services), "cups.service", {});
    EXPECT_TRUE(saveDialogScreenshot(dialog, std::filesystem::path(target) / "service_picker.png"));
}

} // namespace
} // namespace ravelin::testing
