// The administration window beside a job service started in the foreground on a private runtime
// directory: served jobs show their last run and next firing, and "run now" fires them there.

#include "admin/admin_window.h"
#include "gui/gui_fixture.h"
#include "gui/modal_answer.h"
#include "support/server_process.h"

#include <QMessageBox>
#include <QTreeWidget>
#include <cstdlib>
#include <thread>

namespace ravelin::testing {
namespace {

// Starts a job service as a child process on a runtime directory inside the test folder and checks
// what the administration window shows of it. The fixture writes two jobs, one starting with an
// IMMEDIATE object and one with a TIMER fixed at 03:00:00, and an administration file that lists
// their folder. It also points RUNTIME_DIRECTORY at the directory the service is told to use.
// job() wraps a given start object with a STOP object and one link, so the two files differ only
// in how they start. Tool tips carry a status only after startService has run, and the destructor
// puts the environment variable back as it was.
std::string job(std::string_view start) {
    return "<?xml version=\"1.0\"?>\n<TASKPOOL><OBJECTS>\n" + std::string(start) +
           " <STOP Name=\"End\"><PLUGS><PLUG Id=\"1\" Type=\"in\" Dir=\"180\"/></PLUGS></STOP>\n"
           "</OBJECTS><LINKS>\n"
           " <LINK FromObject=\"Start\" FromPlug=\"1\" ToObject=\"End\" ToPlug=\"1\"/>\n"
           "</LINKS></TASKPOOL>\n";
}

class AdminServiceTest : public GuiTest {
protected:
    AdminServiceTest() {
        folder.write("jobs/asked.atp",
                     job(" <IMMEDIATE Name=\"Start\"><PLUGS><PLUG Id=\"1\" Type=\"out\"/>"
                         "</PLUGS></IMMEDIATE>\n"));
        folder.write("jobs/daily.atp",
                     job(" <TIMER Name=\"Start\"><PLUGS><PLUG Id=\"1\" Type=\"out\"/></PLUGS>"
                         "<TimeFix>03:00:00</TimeFix></TIMER>\n"));
        // ServiceStartRefused is set to its bare argument, so a box built from it shows only the
        // text passed as %1, which the first test matches.
        folder.write("program/messages-049.txt", "[MESSAGES]\nServiceStartRefused=%1\n");
        env->loadLanguage(49);
        adminFile = folder.write("admin.eax", "<?xml version=\"1.0\"?><AUTOMATION><FILEFARM>"
                                              "<FOLDER Path=\"jobs\" FolderType=\"explicit\"/>"
                                              "</FILEFARM></AUTOMATION>");
        // The window looks for the service where the command line would.
        const char* before = std::getenv("RUNTIME_DIRECTORY");
        // Remembering whether the variable existed at all, not just its value, lets the destructor
        // unset it instead of leaving it set.
        m_runtimeBefore = before ? std::optional<std::string>(before) : std::nullopt;
        ::setenv("RUNTIME_DIRECTORY", runtime().c_str(), 1);
    }
    ~AdminServiceTest() override {
        if (m_runtimeBefore) {
            ::setenv("RUNTIME_DIRECTORY", m_runtimeBefore->c_str(), 1);
        } else {
            ::unsetenv("RUNTIME_DIRECTORY");
        }
    }

    std::filesystem::path runtime() const { return folder.path() / "run"; }

    void startService() {
        // The service's state and both config directories live under the test folder, so it reads
        // no settings of the user or machine running the tests.
        const std::filesystem::path scratch = folder.path() / "service";
        service = std::make_unique<ServerProcess>(
            ServerCommand{{std::string(RAVELIN_BIN_DIR) + "/ravelin-cli", "serve", "--log",
                           "console", "--runtime-dir", runtime().string(), "--state-dir",
                           (scratch / "state").string(), (folder.path() / "jobs").string()},
                          {"RAVELIN_USER_CONFIG_DIR=" + (scratch / "user").string(),
                           "RAVELIN_MACHINE_CONFIG_DIR=" + (scratch / "machine").string()},
                          folder.path() / "serve.log",
                          {}});
        // The control entry in the runtime directory marks the service as ready; the wait is
        // capped at 20 seconds and then returns without any error, so callers check running()
        // themselves.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(runtime() / "control") &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    static QString tip(const AdminWindow& window, const QString& name) {
        const auto found = window.tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        // A missing item yields the marker (no item) rather than empty text, so a test expecting
        // an empty tip still fails when the job is absent from the tree.
        return found.isEmpty() ? QStringLiteral("(no item)") : found.front()->toolTip(0);
    }

    static void runNow(AdminWindow& window, const QString& name) {
        window.tree()->setCurrentItem(
            window.tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0));
        EXPECT_TRUE(window.command(CommandId::RunServedJob));
    }

    std::filesystem::path adminFile;
    std::unique_ptr<ServerProcess> service;

private:
    std::optional<std::string> m_runtimeBefore;
};

TEST_F(AdminServiceTest, ServedJobsShowTheirRunsAndRunNowFiresTheirImmediateStarts) {
    startService();
    ASSERT_TRUE(service->running());
    AdminWindow window(*env);
    ASSERT_TRUE(window.loadFile(adminFile));
    EXPECT_EQ(tip(window, "asked"), QStringLiteral("Noch nicht gelaufen"));
    EXPECT_TRUE(tip(window, "daily").contains(QStringLiteral(" 03:00:00"))) << "next firing";

    runNow(window, "asked");
    // The run happens in the service process, so the test refreshes and polls until the tip
    // reports a finished run ending in ", ok".
    EXPECT_TRUE(waitFor([&] {
        window.command(CommandId::Refresh);
        return tip(window, "asked").contains(QStringLiteral(", ok"));
    })) << tip(window, "asked").toStdString();

    // A job the service cannot start says why.
    QString refusal;
    // The answer is queued before runNow, because the refusal box is modal and would otherwise
    // block the command call.
    answerModals({[&](QWidget* box) {
        refusal = qobject_cast<QMessageBox*>(box)->text();
        clickButton(box, QMessageBox::Ok);
    }});
    // daily starts with a timer only, so asking the service to run it now is refused.
    runNow(window, "daily");
    EXPECT_TRUE(refusal.contains(QStringLiteral("no active immediate start")))
        << refusal.toStdString();
}

TEST_F(AdminServiceTest, WithoutAServiceNothingIsShownAndNothingAsked) {
    AdminWindow window(*env);
    ASSERT_TRUE(window.loadFile(adminFile));
    // Without a service the tip is empty, not a status text.
    EXPECT_EQ(tip(window, "asked"), QString());
    runNow(window, "asked"); // no box: there is no service to ask

    startService();
    ASSERT_TRUE(window.command(CommandId::Refresh));
    EXPECT_FALSE(tip(window, "asked").isEmpty()) << "a refresh finds a service started since";
    // Once the service has stopped, a refresh clears the tips instead of keeping the last status.
    service->stop();
    ASSERT_TRUE(window.command(CommandId::Refresh));
    EXPECT_EQ(tip(window, "asked"), QString());
}

} // namespace
} // namespace ravelin::testing
