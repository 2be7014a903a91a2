/*
 * Tests the main frame: its size and maximised state stored on close and restored on the next
 * start, menu captions, tips and shortcuts from the string table, language switching, reopening
 * the most recent administration, the questions asked before closing changed administrations,
 * arranging and activating child windows, the status fields, the settings dialog, and how an
 * administration is locked while its run window is open. Each test builds a MainWindow on the
 * GuiTest fixture's environment, and modal boxes are answered in advance through answerModals, one
 * answer per box in the order the boxes appear. Settings written when one frame closes are read by
 * the next frame built, so which window is destroyed before the next is built matters.
 */
#include "admin/admin_window.h"
#include "core/taskpool.h"
#include "dialogs/gui_kinds.h"
#include "editor/job_editor.h"
#include "gui/gui_fixture.h"
#include "gui/modal_answer.h"
#include "shell/execute_window.h"
#include "shell/main_window.h"
#include "shell/settings_dialog.h"
#include "uibars/command_bar.h"
#include "uibars/status_fields.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <map>

namespace ravelin::testing {
namespace {

// The smallest administration: empty server and file farms.
constexpr std::string_view kAdmin = "<?xml version=\"1.0\"?><AUTOMATION><SERVERFARM/>"
                                    "<FILEFARM/></AUTOMATION>";

// One explicit folder "jobs", which FrameWithJobTest fills with alpha.atp.
constexpr std::string_view kAdminWithJobs =
    "<?xml version=\"1.0\"?><AUTOMATION><SERVERFARM/><FILEFARM>"
    "<FOLDER Path=\"jobs\" FolderType=\"explicit\"/></FILEFARM></AUTOMATION>";
// A job named alpha holding one object named Start, with CRLF line ends.
constexpr std::string_view kJob = "<?xml version=\"1.0\"?>\r\n<TASKPOOL Name=\"alpha\">\r\n"
                                  " <OBJECTS>\r\n  <IMMEDIATE Name=\"Start\"/>\r\n </OBJECTS>\r\n"
                                  "</TASKPOOL>\r\n";

using MainWindowTest = GuiTest;

TEST_F(MainWindowTest, FirstStartOpensMaximisedAndStoresTheWindowSettingsOnClose) {
    QSize normal;
    {
        MainWindow window(*env);
        // Without stored settings the frame opens maximised.
        EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
        // Not maximised, the frame takes two thirds of the screen, at least 1024 x 700 where
        // the screen has room.
        normal = window.normalGeometry().size().isEmpty() ? window.size()
                                                          : window.normalGeometry().size();
        const QSize screen = window.screen()->availableGeometry().size();
        // Worked numbers: on a 1920 x 1080 screen the width must reach both 1024 and 1280, and the
        // height 700.
        EXPECT_GE(normal.width(), std::min(1024, screen.width()));
        EXPECT_GE(normal.height(), std::min(700, screen.height()));
        EXPECT_GE(normal.width(), screen.width() * 2 / 3);
        EXPECT_TRUE(QRect(QPoint(), screen).contains(QRect(QPoint(), normal)));
        window.show();
        window.openLastAdministration(); // empty recent list: nothing opens
        EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
        // Closing stores the settings; the block then destroys the window before they are read.
        EXPECT_TRUE(window.close());
    }
    SettingsStore& settings = env->settings();
    // MainWindMax records the maximised state, the width and height the normal size.
    EXPECT_EQ(settings.readLong("Settings", "MainWindMax", -1), 1);
    EXPECT_EQ(settings.readLong("Settings", "MainWindWidth", -1), normal.width());
    EXPECT_EQ(settings.readLong("Settings", "MainWindHeight", -1), normal.height());

    settings.writeLong("Settings", "MainWindWidth", 900);
    settings.writeLong("Settings", "MainWindHeight", 650);
    // With these values the next frame opens at 900 x 650 and not maximised.
    settings.writeLong("Settings", "MainWindMax", 0);
    MainWindow again(*env);
    EXPECT_EQ(again.size(), QSize(900, 650));
}

TEST_F(MainWindowTest, MenuEntriesShowTheirCaptionTipAndShortcut) {
    // A German string file replaces four captions and one tip; loadLanguage then reads it before
    // the frame builds its menus.
    folder.write("program/strings-049.txt", "[QUILLON]\n14143=&Speichern\n43=Speichert alles\n"
                                            "14204=&Starten\n14149=Ver&gr\xF6\xDF"
                                            "ern\n"
                                            "14188=&Alles markieren\n");
    env->loadLanguage(kLanguageGerman);
    MainWindow window(*env);
    // Captions are compared exactly, ampersand included; nullptr when no action has one.
    const auto entry = [&](const QString& caption) -> const QAction* {
        for (const QAction* action : window.menuBar()->findChildren<QAction*>()) {
            if (action->text() == caption) {
                return action;
            }
        }
        return nullptr;
    };
    const struct {
        QString caption;
        QKeySequence shortcut;
    } cases[] = {
        {QStringLiteral("&Speichern"), QKeySequence::Save},
        {QStringLiteral("&Starten"), Qt::Key_F5},
        {QStringLiteral("Ver&gr\u00F6\u00DFern"), QKeySequence::ZoomIn},
        {QStringLiteral("&Alles markieren"), QKeySequence::SelectAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        const QAction* action = entry(c.caption);
        ASSERT_NE(action, nullptr);
        // The shortcut comes with the command, whatever the caption reads.
        EXPECT_EQ(action->shortcut(), c.shortcut);
    }
    // The tip line of the string file becomes the Save entry's status tip.
    EXPECT_EQ(entry(QStringLiteral("&Speichern"))->statusTip(), QStringLiteral("Speichert alles"));
}

TEST_F(MainWindowTest, LanguageSwitchRetranslatesTheMenusAndStoresTheChoice) {
    MainWindow window(*env);
    QAction* fileMenu = window.menuBar()->actions().at(0);
    // The fixture's environment starts in German.
    EXPECT_EQ(fileMenu->text(), "&Datei");

    EXPECT_TRUE(window.switchLanguage(env->languageCode())); // the same language writes nothing
    // Not even the user's settings file is created.
    EXPECT_FALSE(std::filesystem::exists(env->settings().filePath(Hive::User)));

    // Qt's own standard buttons follow the language too.
    const auto cancelText = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
    };
    EXPECT_EQ(cancelText(), "Abbrechen");

    EXPECT_TRUE(window.switchLanguage(kLanguageEnglish));
    EXPECT_EQ(fileMenu->text(), "&File");
    EXPECT_EQ(cancelText(), "Cancel");
    // The switch writes the user's ApplicationLanguage and the machine's ServerLanguage; where the
    // machine hive is read-only, as in language_start_test, ServerLanguage stays unset.
    EXPECT_EQ(env->settings().readLong("Settings", "ApplicationLanguage", 0), 44);
    EXPECT_EQ(env->settings().readLong("Settings", "ServerLanguage", 0, Hive::Machine), 44);
}

TEST_F(MainWindowTest, ReopensTheMostRecentAdministration) {
    const auto older = folder.write("older.eax", kAdmin);
    const auto newest = folder.write("newest.eax", kAdmin);
    env->settings().pushRecent(older.string());
    // newest is pushed last and so heads the recent list; only that entry is opened.
    env->settings().pushRecent(newest.string());
    MainWindow window(*env);
    window.openLastAdministration();
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(window.activeAdministration()->model().filePath(), newest);
}

TEST_F(MainWindowTest, CancellingTheSaveOfAChangedAdministrationKeepsTheProgramRunning) {
    MainWindow window(*env);
    window.show();
    AdminWindow* admin = window.newAdministration();
    admin->model().setChanged();
    // "Save the changes?" yes, then the save-as dialog is cancelled.
    answerModals({[](QWidget* box) { clickButton(box, QMessageBox::Yes); },
                  [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); }});
    // The cancelled save-as aborts the close and the child stays.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);

    // With the change flag cleared no question is asked and the close succeeds.
    admin->model().setChanged(false);
    EXPECT_TRUE(window.close());
}

TEST_F(MainWindowTest, ChildrenKeepTheMaximisedStateTheUserLastGaveThemAcrossRestarts) {
    {
        MainWindow window(*env);
        window.show();
        AdminWindow* admin = window.newAdministration();
        QMdiSubWindow* child = window.mdiArea()->currentSubWindow();
        ASSERT_EQ(child->widget(), admin);
        EXPECT_TRUE(child->isMaximized()); // first start: children open maximised
        // The child is left in its normal state, which the frame records on close.
        child->showNormal();
        EXPECT_TRUE(window.close()); // the child is gone before the frame stores its settings
    }
    // The child was not maximised when closed, so MdiWindMax is 0 and the next child opens normal.
    EXPECT_EQ(env->settings().readLong("Settings", "MdiWindMax", -1), 0);
    MainWindow window(*env);
    window.show();
    window.newAdministration();
    EXPECT_FALSE(window.mdiArea()->currentSubWindow()->isMaximized());
}

TEST_F(MainWindowTest, StatusFieldsShowTheActiveChildsTextsAndEmptyWithoutAChild) {
    MainWindow window(*env);
    window.show();
    AdminWindow* first = window.newAdministration();
    AdminWindow* second = window.newAdministration();
    uibars::StatusFields& status = *window.statusFields();
    // The second child, created last, is the active one.
    emit second->statusText(500, "Objekte 3");
    EXPECT_EQ(status.fieldText(500), "Objekte 3");
    emit first->statusText(500, "Objekte 9"); // an inactive child does not speak
    EXPECT_EQ(status.fieldText(500), "Objekte 3");

    window.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    // Activating the first child replaces the texts with its own, which are empty because it never
    // sent any.
    EXPECT_EQ(status.fieldText(500), ""); // the newly active child filled in its own texts

    // CloseAll removes every child and empties fields 500 and 501.
    window.command(CommandId::CloseAll);
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(status.fieldText(500), "");
    EXPECT_EQ(status.fieldText(501), "");
}

TEST_F(MainWindowTest, ArrangeCommandsLayChildrenSideBySideOrOneBelowTheOther) {
    // Children would open maximised; side by side must still leave them normal.
    env->settings().writeLong("Settings", "MdiWindMax", 1);
    MainWindow window(*env);
    window.showNormal();
    // A fixed frame size keeps the halves predictable: a viewport 880 wide gives the first child
    // columns 0 to 439 and the second 440 to 879.
    window.resize(900, 700);
    window.newAdministration();
    window.newAdministration();
    const QSize space = window.mdiArea()->viewport()->size();
    const auto children = window.mdiArea()->subWindowList(QMdiArea::CreationOrder);

    ASSERT_TRUE(window.command(CommandId::SideBySide));
    EXPECT_EQ(children[0]->geometry(), QRect(0, 0, space.width() / 2, space.height()));
    EXPECT_EQ(children[1]->geometry().left(), space.width() / 2);
    EXPECT_EQ(children[1]->geometry().right(), space.width() - 1);
    EXPECT_FALSE(children[1]->isMaximized());

    ASSERT_TRUE(window.command(CommandId::OneBelowOther));
    EXPECT_EQ(children[0]->geometry(), QRect(0, 0, space.width(), space.height() / 2));
    EXPECT_EQ(children[1]->geometry().top(), space.height() / 2);
    EXPECT_EQ(children[1]->geometry().bottom(), space.height() - 1);

    // A minimised child is moved to the bottom left of the area by ArrangeIcons.
    children[0]->showMinimized();
    ASSERT_TRUE(
        window.command(CommandId::ArrangeIcons)); // the minimised child moves to the bottom edge
    EXPECT_EQ(children[0]->geometry().bottom(), space.height() - 1);
    EXPECT_EQ(children[0]->geometry().left(), 0);
}

TEST_F(MainWindowTest, AStartDropsAVanishedRecentFileButKeepsAMalformedOne) {
    const auto other = folder.write("other.eax", kAdmin);
    const auto broken = folder.write("broken.eax", "<AUTOMATION><FILEFARM>");
    const std::string gone = (folder.path() / "gone.eax").string();
    // Round one: the missing file heads the list, its box is confirmed, and it is dropped. Round
    // two: the malformed file exists but fails to load, so its box is confirmed and it stays at
    // the front.
    for (const std::string& newest : {gone, broken.string()}) {
        env->settings().pushRecent(other.string());
        env->settings().pushRecent(newest);
        MainWindow window(*env);
        answerModals({[](QWidget* box) { clickButton(box, QMessageBox::Ok); }});
        window.openLastAdministration();
        // In both rounds nothing opens and the older file behind it is not tried.
        EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty()) << newest;
        const auto recent = env->settings().recentList();
        ASSERT_FALSE(recent.empty());
        // The front entry is the newest only where the file still exists.
        EXPECT_EQ(recent.front() == newest, newest != gone) << newest;
        EXPECT_EQ(recent.back(), other.string());
    }
}

TEST_F(MainWindowTest, SettingsDialogStoresBothChoicesOnOkOnly) {
    // AutoLink 0 makes the second box start unchecked; AutoPlugAdjust is never written, so the
    // first shows its default.
    env->settings().writeLong("Settings", "AutoLink", 0);
    const auto boxes = [](const SettingsDialog& dialog) {
        return dialog.findChildren<QCheckBox*>(); // plug adjustment, then automatic linking
    };
    SettingsDialog cancelled(*env);
    ASSERT_EQ(boxes(cancelled).size(), 2);
    EXPECT_TRUE(boxes(cancelled)[0]->isChecked()); // the default
    EXPECT_FALSE(boxes(cancelled)[1]->isChecked());
    boxes(cancelled)[0]->setChecked(false);
    cancelled.reject();
    // Cancelling writes nothing: AutoPlugAdjust is still absent.
    EXPECT_EQ(env->settings().readLong("Settings", "AutoPlugAdjust", -1), -1);

    SettingsDialog accepted(*env);
    boxes(accepted)[0]->setChecked(false);
    boxes(accepted)[1]->setChecked(true);
    accepted.accept();
    // A fresh store on the same folders shows that accept wrote both values to the files.
    const SettingsStore reread(folder.path() / "user", folder.path() / "machine", "Software\\Test");
    EXPECT_EQ(reread.readLong("Settings", "AutoPlugAdjust", -1), 0);
    EXPECT_EQ(reread.readLong("Settings", "AutoLink", -1), 1);
}

// An administration of one folder with the job "alpha", opened in a frame.
class FrameWithJobTest : public GuiTest {
protected:
    FrameWithJobTest() {
        folder.write("jobs/alpha.atp", kJob);
        adminFile = folder.write("admin.eax", kAdminWithJobs);
    }

    // Selecting the job's tree item makes job commands such as Run apply to it; null comes back
    // when the administration fails to open.
    AdminWindow* openWithJob(MainWindow& window) {
        AdminWindow* admin = window.openAdministration(adminFile);
        if (admin != nullptr) {
            const auto found = admin->tree()->findItems(QStringLiteral("alpha"),
                                                        Qt::MatchExactly | Qt::MatchRecursive);
            if (!found.isEmpty()) {
                admin->tree()->setCurrentItem(found.front());
            }
        }
        return admin;
    }

    std::filesystem::path adminFile;
};

TEST_F(FrameWithJobTest, WhileARunIsOpenItsAdministrationTakesNoCommandAndNoSecondRun) {
    MainWindow window(*env);
    window.show();
    AdminWindow* admin = openWithJob(window);
    ASSERT_NE(admin, nullptr);
    ASSERT_NE(admin->editor(), nullptr);
    // The first kind's add command stands for every object-adding command.
    const CommandId add = standardGuiKinds().front().addCommand;
    const auto runs = [&] { return window.findChildren<ExecuteWindow*>().size(); };
    // Finds the menu entry by the caption the string table gives the command; no entry counts as a
    // failure.
    const auto enabled = [&](CommandId id) {
        for (QAction* action : window.menuBar()->findChildren<QAction*>()) {
            if (action->text() == env->text(menuEntryString(id))) {
                return action->isEnabled();
            }
        }
        ADD_FAILURE() << "no entry for " << static_cast<int>(id);
        return false;
    };

    ASSERT_TRUE(window.command(CommandId::Run));
    ASSERT_EQ(runs(), 1);
    // QPointer turns null once the run window is deleted, which the wait below relies on.
    QPointer<ExecuteWindow> run = window.findChild<ExecuteWindow*>();
    EXPECT_TRUE(run->isWindow());
    // A top-level window, yet parented to the frame.
    EXPECT_EQ(run->parentWidget(), &window) << "kept above its owner";
    const std::size_t objects = admin->editor()->job().objectCount();
    // Each blocked command returns false and changes nothing: still one run and the same object
    // count.
    for (const CommandId id : {CommandId::Run, add, CommandId::Paste, CommandId::Save}) {
        EXPECT_FALSE(window.command(id)) << static_cast<int>(id);
    }
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(admin->editor()->job().objectCount(), objects);
    // Every command bar action is disabled while the run is open.
    for (const int id : window.findChild<uibars::CommandBar*>()->commands()) {
        EXPECT_FALSE(window.findChild<uibars::CommandBar*>()->commandAction(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(enabled(CommandId::Run));
    EXPECT_FALSE(enabled(CommandId::Save));
    EXPECT_TRUE(enabled(CommandId::New)) << "other administrations stay reachable";

    // Another administration may run at the same time; the frame's commands follow the active one.
    AdminWindow* other = window.openAdministration(adminFile);
    ASSERT_NE(other, nullptr);
    // With the other administration active, Save is enabled again.
    EXPECT_TRUE(enabled(CommandId::Save));

    run->close();
    // Closing deletes the run window, which frees its administration.
    ASSERT_TRUE(waitFor([&] { return run.isNull(); }));
    window.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(admin->parentWidget()));
    EXPECT_TRUE(enabled(CommandId::Run));
    EXPECT_TRUE(admin->isEnabled());
    EXPECT_TRUE(window.command(CommandId::Run)) << "a new run once the last has closed";
    // One run window, because the first was deleted before the new run opened.
    EXPECT_EQ(runs(), 1);
}

TEST_F(FrameWithJobTest, ClosingQuestionsOfferCancelAndEscapeKeepsEveryWindowOpen) {
    const auto press = [](QMessageBox::StandardButton button) {
        return [button](QWidget* box) { clickButton(box, button); };
    };
    const auto escape = [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); };
    MainWindow window(*env);
    window.show();
    AdminWindow* first = openWithJob(window);
    AdminWindow* second = openWithJob(window);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // The first is changed by its flag, the second by a new server.
    first->model().setChanged();
    second->model().addServer();

    // No for the first, Escape for the second: both stay open, the first's job in its editor.
    answerModals({press(QMessageBox::No), escape});
    // The second's Escape aborts the whole close, so the first's No discards nothing: its job
    // stays in the editor and its change flag stays set.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 2);
    EXPECT_NE(first->editor(), nullptr);
    EXPECT_TRUE(first->model().changed());

    // The same for one window's own close; Cancel as a button too.
    for (const ModalAnswer& keep : {ModalAnswer(escape), ModalAnswer(press(QMessageBox::Cancel))}) {
        answerModals({keep});
        // Closing one child asks the same question, and Escape or Cancel keeps it open.
        EXPECT_FALSE(second->parentWidget()->close());
        EXPECT_NE(second->editor(), nullptr);
    }

    // Asked again after the cancel: No discards, Yes saves.
    answerModals({press(QMessageBox::No), press(QMessageBox::Yes)});
    // No for the first discards its changes, Yes for the second saves them.
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
    AdminModel reread(env->adminServices());
    ASSERT_TRUE(reread.load(adminFile));
    EXPECT_EQ(reread.servers().size(), 1u) << "the second's new server was saved";
}

TEST_F(MainWindowTest, EveryKeyBelongsToOneCommandAndTheEditKeysAreShown) {
    MainWindow window(*env);
    std::map<QString, const QAction*> owner;
    for (const QAction* action : window.findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts()) {
            // A second action with the same key text fails the emplace, and the message names both
            // actions.
            const auto [taken, fresh] = owner.emplace(key.toString(), action);
            EXPECT_TRUE(fresh) << key.toString().toStdString() << ": "
                               << taken->second->text().toStdString() << " and "
                               << action->text().toStdString();
        }
    }
    const struct {
        CommandId id;
        QKeySequence key;
    } expected[] = {
        {CommandId::Run, Qt::Key_F5},
        {CommandId::Refresh, QKeySequence(Qt::CTRL | Qt::Key_R)},
        {CommandId::SelectAll, QKeySequence::SelectAll},
        {CommandId::Cut, QKeySequence::Cut},
        {CommandId::Copy, QKeySequence::Copy},
        {CommandId::Paste, QKeySequence::Paste},
        {CommandId::Delete, QKeySequence::Delete},
    };
    for (const auto& row : expected) {
        const auto found = owner.find(row.key.toString());
        ASSERT_NE(found, owner.end()) << row.key.toString().toStdString();
        // Each listed key belongs to the action captioned for its command.
        EXPECT_EQ(found->second->text(), env->text(menuEntryString(row.id)));
    }
}

TEST_F(MainWindowTest, StatusFieldsStayBesideATipsStatusText) {
    MainWindow window(*env);
    window.show();
    uibars::StatusFields& status = *window.statusFields();
    status.setFieldText(500, QStringLiteral("Objekte 3"));
    // Fields are labels named "field" followed by their id.
    const QLabel* field = status.findChild<QLabel*>(QStringLiteral("field500"));
    ASSERT_NE(field, nullptr);
    status.showMessage(QStringLiteral("a tool tip's status text"));
    // The tip's status text does not hide the field, and clearing it leaves the field's text
    // intact.
    EXPECT_TRUE(field->isVisible());
    status.clearMessage();
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(status.fieldText(500), "Objekte 3");
}

TEST_F(MainWindowTest, TheWindowMenuListsTheChildrenAndAChildOpenedAfterArrangingIsUsable) {
    env->settings().writeLong("Settings", "MdiWindMax", 1);
    MainWindow window(*env);
    window.showNormal();
    window.resize(900, 700);
    AdminWindow* first = window.newAdministration();
    const QString rootName = first->tree()->topLevelItem(0)->text(0);
    EXPECT_FALSE(rootName.isEmpty());
    // A child's title is the name of its tree's root item.
    EXPECT_EQ(first->parentWidget()->windowTitle(), rootName);
    window.newAdministration();
    ASSERT_TRUE(window.command(CommandId::SideBySide));
    AdminWindow* third = window.newAdministration();
    const QSize area = window.mdiArea()->viewport()->size();
    // The child opened after arranging is at least half the area in each direction.
    EXPECT_GE(third->parentWidget()->width(), area.width() / 2);
    EXPECT_GE(third->parentWidget()->height(), area.height() / 2);

    QMenu* windows = nullptr;
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
        for (const QAction* action : menu->actions()) {
            // The menu holding Cascade is taken to be the window menu.
            if (action->text() == env->text(menuEntryString(CommandId::Cascade))) {
                windows = menu;
            }
        }
    }
    ASSERT_NE(windows, nullptr);
    for (int shown = 0; shown < 2; ++shown) { // filled anew each time
        // Emitting aboutToShow fills the menu as opening it would; the checkable entries are the
        // children.
        emit windows->aboutToShow();
        QList<QAction*> entries;
        for (QAction* action : windows->actions()) {
            if (action->isCheckable()) {
                entries << action;
            }
        }
        ASSERT_EQ(entries.size(), 3);
        // First pass: the third child, created last, is active. Triggering entry 0 activates the
        // first child, so the second pass checks entry 0.
        EXPECT_TRUE(entries[shown == 0 ? 2 : 0]->isChecked()) << "the active one";
        entries[0]->trigger();
        EXPECT_EQ(window.activeAdministration(), first);
    }
}

} // namespace
} // namespace ravelin::testing
