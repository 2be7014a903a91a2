/*
 * Tests the service picker against a mocked service manager on a private system bus. It covers the
 * service listing, the C entry points that read from and write into fixed char buffers, the
 * description lookup, the behaviour when no bus can be reached, and the library's version, module
 * name and language calls. SetUp serves the mock and then fills it with loaded services and unit
 * files. A dialog test must schedule its answer with answerModals before calling the entry point,
 * because that call returns only after the dialog has closed.
 */
#include "gui/modal_answer.h"
#include "servicepicker/service_dialog.h"
#include "servicepicker/service_picker.h"
#include "support/private_system_bus.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>
#include <array>

#include <gtest/gtest.h>

namespace ravelin::testing {
namespace {

// The bus name under which the mock is served; each call in the fixture addresses it.
constexpr const char* kSystemd = "org.freedesktop.systemd1";

using Buffer = std::array<char, 300>;

// The zero-filled buffer and a copy of at most size - 1 characters keep a terminating NUL, since
// std::string::copy writes none itself.
Buffer bufferOf(const std::string& text) {
    Buffer buffer{};
    text.copy(buffer.data(), buffer.size() - 1);
    return buffer;
}

// The machine's services as a service manager on the test's private bus tells them.
class ServicePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.serve(kSystemd, PrivateSystemBus::serviceManagerTemplate()));
        // Five loaded units, among them a template and a socket, which the listing is expected to
        // leave out.
        for (const auto& [name, description] :
             {std::pair{"beta.service", "beta"}, std::pair{"alpha.service", "Alpha"},
              std::pair{"alpha2.service", "alpha"}, std::pair{"getty@.service", "Template"},
              std::pair{"cups.socket", "Socket"}}) {
            addService(name, description);
        }
        const TemporaryFolder& files = folder;
        // Unit files: delta has a description, beta repeats a loaded service, plain has no [Unit]
        // description, and x@ is a template.
        addUnitFile("delta.service",
                    files.write("delta.service", "[Unit]\nDescription=Delta\n").string());
        addUnitFile("beta.service", files.write("beta.service", "[Unit]\n").string());
        addUnitFile("plain.service", files.write("plain.service", "[Service]\n").string());
        addUnitFile("x@.service", files.write("x@.service", "[Unit]\nDescription=X\n").string());
    }
    void addService(const std::string& name, const std::string& description) {
        // The assertion requires that the mock call returns std::nullopt.
        ASSERT_EQ(bus.call(kSystemd, "/org/freedesktop/systemd1", "org.freedesktop.DBus.Mock",
                           "AddService",
                           {name, description, "active", "running", "running", "now"}),
                  std::nullopt);
    }
    void addUnitFile(const std::string& name, const std::string& path) {
        ASSERT_EQ(bus.call(kSystemd, "/org/freedesktop/systemd1", "org.freedesktop.DBus.Mock",
                           "AddUnitFile", {name, path}),
                  std::nullopt);
    }

    // Opens the picker with the buffers' texts; answer acts on its dialog.
    int pick(Buffer& name, Buffer& displayName, ModalAnswer answer) {
        // The answer must be scheduled first, because the entry point returns only after the
        // dialog has closed.
        answerModals({std::move(answer)});
        return Tarnis_ServiceDialog(nullptr, name.data(), name.size(), displayName.data(),
                                    displayName.size());
    }

    // Each dialog is expected to hold a table and a button box; findChild takes the first one
    // found.
    static QTableWidget* tableOf(QWidget* dialog) { return dialog->findChild<QTableWidget*>(); }
    static QPushButton* okOf(QWidget* dialog) {
        return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }

    PrivateSystemBus bus;
    TemporaryFolder folder;
};

TEST_F(ServicePickerTest, ListsLoadedServicesAndUnitFilesByDisplayName) {
    const servicepicker::ServiceListing listing = servicepicker::listServices();
    ASSERT_EQ(listing.failure, 0) << listing.failureText.toStdString();
    QStringList names;
    for (const servicepicker::ServiceEntry& entry : listing.services) {
        names << entry.displayName + "=" + entry.name;
    }
    // Letter case aside, "Alpha" and "alpha" are equal and come in either order; templates and
    // other unit types are left out; a unit file without a description shows its name.
    ASSERT_EQ(names.size(), 5);
    QStringList alphas = names.mid(0, 2);
    alphas.sort();
    EXPECT_EQ(alphas, (QStringList{"Alpha=alpha.service", "alpha=alpha2.service"}));
    EXPECT_EQ(names.mid(2), (QStringList{"beta=beta.service", "Delta=delta.service",
                                         "plain.service=plain.service"}));
}

TEST_F(ServicePickerTest, TheCurrentChoiceIsSelectedAndOkHandsBackTheChosenOne) {
    Buffer name = bufferOf("");
    // With the name empty, the display name "Delta" selects the row whose name cell is
    // delta.service. The two selected items are that row's two cells.
    Buffer displayName = bufferOf("Delta"); // no name: the display name decides
    const int result = pick(name, displayName, [](QWidget* dialog) {
        QTableWidget* table = tableOf(dialog);
        ASSERT_EQ(table->selectedItems().size(), 2);
        EXPECT_EQ(table->selectedItems()[1]->text(), "delta.service");
        EXPECT_TRUE(okOf(dialog)->isEnabled());
        // In the order shown above, row 2 is beta.service.
        table->selectRow(2);
        okOf(dialog)->click();
    });
    // OK returns 1 and Cancel returns 2; the buffers receive the chosen name and display name.
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(name.data(), "beta.service");
    EXPECT_STREQ(displayName.data(), "beta");
}

TEST_F(ServicePickerTest, WithoutAMatchNothingIsSelectedAndCancelEmptiesTheBuffers) {
    Buffer name = bufferOf("gone.service");
    Buffer displayName = bufferOf("Gone");
    const int result = pick(name, displayName, [](QWidget* dialog) {
        EXPECT_TRUE(tableOf(dialog)->selectedItems().isEmpty());
        EXPECT_FALSE(okOf(dialog)->isEnabled());
        qobject_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_EQ(result, 2);
    EXPECT_STREQ(name.data(), "");
    EXPECT_STREQ(displayName.data(), "");
}

TEST_F(ServicePickerTest, ADoubleClickConfirmsAndTextsAreCutToTheBuffers) {
    Buffer displayName = bufferOf("");
    // The name buffer holds 6 chars, so the 12 chars of "beta.service" are cut to 5 plus the
    // terminator: "beta.".
    std::array<char, 6> name{'a', 'l', 'p', 'h', 'a', '\0'};
    answerModals({[](QWidget* dialog) {
        QTableWidget* table = tableOf(dialog);
        table->selectRow(2);
        // The double-click signal is emitted directly; the answer never clicks OK.
        emit table->cellDoubleClicked(2, 0);
    }});
    EXPECT_EQ(Tarnis_ServiceDialog(nullptr, name.data(), name.size(), displayName.data(),
                                   displayName.size()),
              1);
    EXPECT_STREQ(name.data(), "beta.");
    EXPECT_STREQ(displayName.data(), "beta");
}

TEST_F(ServicePickerTest, TheDescriptionOfAService) {
    Buffer description{};
    EXPECT_EQ(Tarnis_GetServiceDescription("beta.service", description.data(), description.size()),
              0);
    // The lookup returns 0 and the description of the loaded beta.service.
    EXPECT_STREQ(description.data(), "beta");
}

TEST(ServicePickerWithoutBus, OneErrorBoxAndEmptyBuffers) {
    const TemporaryFolder none;
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (none.path() / "bus").string()).c_str(), 1);
    Buffer name = bufferOf("ssh.service");
    Buffer displayName = bufferOf("Secure shell");
    int boxes = 0;
    answerModals({[&boxes](QWidget* box) {
        ++boxes;
        EXPECT_TRUE(qobject_cast<QMessageBox*>(box)->text().startsWith(
            "s Die Diensteverwaltung kann nicht er\u00f6ffnet werden."));
        clickButton(box, QMessageBox::Ok);
    }});
    EXPECT_EQ(Tarnis_ServiceDialog(nullptr, name.data(), name.size(), displayName.data(),
                                   displayName.size()),
              2);
    // Exactly one box appears, and both buffers are emptied even though they held text before.
    EXPECT_EQ(boxes, 1);
    EXPECT_STREQ(name.data(), "");
    EXPECT_STREQ(displayName.data(), "");
    Buffer description = bufferOf("old");
    EXPECT_EQ(Tarnis_GetServiceDescription("ssh.service", description.data(), description.size()),
              -1);
    EXPECT_STREQ(description.data(), "");
}

TEST(ServicePickerLibrary, VersionModuleNameAndLanguage) {
    Buffer text{};
    EXPECT_EQ(Tarnis2000_GetLtsModuleName(text.data(), text.size()), 0);
    EXPECT_STREQ(text.data(), "TARNIS2000DLL");
    EXPECT_EQ(Tarnis2000_GetVersion(text.data(), text.size()), 0);
    EXPECT_STREQ(text.data(), "1.0.0");
    std::array<char, 4> small{};
    // Four chars cannot hold "1.0.0" and its terminator, so the call returns -1.
    EXPECT_EQ(Tarnis2000_GetVersion(small.data(), small.size()), -1);
    // The language code is read when a dialog is built: after 44 the title is English, after 49 it
    // is German.
    Tarnis2000_SetLtsLanguageCode(44);
    const servicepicker::ServiceDialog english({}, {}, {});
    EXPECT_EQ(english.windowTitle(), "Choose service");
    Tarnis2000_SetLtsLanguageCode(49);
    const servicepicker::ServiceDialog german({}, {}, {});
    EXPECT_EQ(german.windowTitle(), "Dienst ausw\u00e4hlen");
}

} // namespace
} // namespace ravelin::testing
