/*
 * Tests for the run, service-control and restart dialogs, each built on an object the DialogTest
 * fixture adds. Most tests fill the widgets as a user would, press OK, then compare the object's
 * settings and those of reloaded() with one expected value, so both the dialog and the stored form
 * are covered. The picker test serves a service manager on a private system bus. Modal windows are
 * answered by handlers queued with answerModals before the click that opens them, because the
 * modal blocks until it is closed.
 */
#include "dialogs/boot_dialog.h"
#include "dialogs/run_dialog.h"
#include "dialogs/service_control_dialog.h"
#include "gui/dialog_fixture.h"
#include "gui/modal_answer.h"
#include "support/private_system_bus.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

namespace ravelin::testing {
namespace {

using namespace run_mode;
using namespace run_priority;
using namespace service_mode;

class SystemDialogTest : public DialogTest {};

// Quotes, a space in the path and a brace placeholder are expected back verbatim, so the dialog
// neither splits the parameters nor expands anything.
TEST_F(SystemDialogTest, RunDialogStoresEveryFieldAsTyped) {
    auto& run = dynamic_cast<ACTION_RUN&>(addObject(KindCode::Run, "Run"));
    RunDialog dialog(nullptr, run, context);
    // A new run object opens in continue mode with standard priority.
    EXPECT_TRUE(dialog.modes()->button(kContinue)->isChecked());
    EXPECT_EQ(dialog.priorityBox()->currentData().toInt(), kStandard);
    dialog.applicationField()->setText("/opt/my tools/backup");
    dialog.parametersField()->setText("--all \"x y\" {NotExpanded}");
    dialog.workPathField()->setText("/srv/data");
    dialog.priorityBox()->setCurrentIndex(dialog.priorityBox()->findData(kIdle));
    dialog.modes()->button(kWait)->click();
    pressOk(dialog);

    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // Aggregate order: application, mode, parameters, priority, work path, the same values typed
    // above.
    const RunSettings expected{"/opt/my tools/backup", kWait, "--all \"x y\" {NotExpanded}", kIdle,
                               "/srv/data"};
    EXPECT_EQ(run.settings(), expected);
    // The copy read back from the stored form must hold the same settings, so saving loses
    // nothing.
    auto copy = reloaded();
    EXPECT_EQ(dynamic_cast<ACTION_RUN&>(*copy->findObject("Run")).settings(), expected);
}

// The priority box does not list 0, so it shows no selection (-1). OK must then keep 0 rather than
// store whatever the empty box yields.
TEST_F(SystemDialogTest, RunDialogKeepsAPriorityItDoesNotOffer) {
    auto& run = dynamic_cast<ACTION_RUN&>(addObject(KindCode::Run, "Run"));
    run.SetPropertyByName("Prio", "turbo"); // reads as 0
    RunDialog dialog(nullptr, run, context);
    EXPECT_EQ(dialog.priorityBox()->currentIndex(), -1);
    pressOk(dialog);
    EXPECT_EQ(run.settings().priority, 0);
}

TEST_F(SystemDialogTest, ServiceControlDialogStoresEveryField) {
    auto& control =
        dynamic_cast<ACTION_SERVICE_CONTROL&>(addObject(KindCode::ServiceControl, "Service"));
    ServiceControlDialog dialog(nullptr, control, context);
    EXPECT_TRUE(dialog.modes()->button(kStatus)->isChecked());
    // A new service-control object starts in status mode with a timeout of 10.
    EXPECT_EQ(dialog.timeoutField()->value(), 10);
    dialog.serviceNameField()->setText("cups");
    dialog.displayNameField()->setText("Printing");
    dialog.modes()->button(kStop)->click();
    dialog.timeoutField()->setValue(3);
    dialog.unitBox()->setCurrentIndex(dialog.unitBox()->findData(kTuMinutes));
    pressOk(dialog);

    // Aggregate order: display name, mode, service name, timeout, unit.
    const ServiceControlSettings expected{"Printing", kStop, "cups", 3, kTuMinutes};
    EXPECT_EQ(control.settings(), expected);
    auto copy = reloaded();
    EXPECT_EQ(dynamic_cast<ACTION_SERVICE_CONTROL&>(*copy->findObject("Service")).settings(),
              expected);
}

TEST_F(SystemDialogTest, ThePickerFillsNameAndDisplayNameOnlyWhenConfirmed) {
    PrivateSystemBus bus;
    // The mock answers under systemd's bus name, so the picker lists the service added below
    // instead of the machine's services.
    ASSERT_TRUE(bus.serve("org.freedesktop.systemd1", PrivateSystemBus::serviceManagerTemplate()));
    // An empty result means the mock accepted the call.
    ASSERT_EQ(bus.call("org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                       "org.freedesktop.DBus.Mock", "AddService",
                       {"cups.service", "CUPS Scheduler", "active", "running", "running", "now"}),
              std::nullopt);
    auto& control =
        dynamic_cast<ACTION_SERVICE_CONTROL&>(addObject(KindCode::ServiceControl, "Service"));
    ServiceControlDialog dialog(nullptr, control, context);
    dialog.serviceNameField()->setText("cups.service");
    // Runs when the click below opens the picker; accepting copies the selected row into both name
    // fields.
    answerModals({[](QWidget* picker) {
        auto* table = picker->findChild<QTableWidget*>();
        ASSERT_EQ(table->selectedItems().size(), 2); // the current name is selected
        qobject_cast<QDialog*>(picker)->accept();
    }});
    dialog.pickButton()->click();
    EXPECT_EQ(dialog.serviceNameField()->text(), "cups.service");
    EXPECT_EQ(dialog.displayNameField()->text(), "CUPS Scheduler");

    // Rejecting the picker must leave the fields exactly as they were.
    answerModals({[](QWidget* picker) { qobject_cast<QDialog*>(picker)->reject(); }});
    dialog.pickButton()->click();
    EXPECT_EQ(dialog.serviceNameField()->text(), "cups.service"); // cancel changes nothing
}

TEST_F(SystemDialogTest, RestartDialogIsTitledAndShowsTheCommonFields) {
    OBJECT& boot = addObject(KindCode::Boot, "Restart");
    // The handler checks the title text as written and that a name field exists, then rejects.
    answerModals({[](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Rechner herunterfahren");
        EXPECT_NE(dialog->findChild<QLineEdit*>(), nullptr); // the name
        qobject_cast<QDialog*>(dialog)->reject();
    }});
    // A rejected restart dialog makes openBootDialog return false.
    EXPECT_FALSE(openBootDialog(nullptr, boot, context));
}

} // namespace
} // namespace ravelin::testing
