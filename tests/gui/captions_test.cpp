// Every caption the desktop shows comes from the installed tables in both languages: a menu
// entry, tool-bar tip, context-menu entry or dialog text that is empty or a bare number means a
// resource string is missing (the lookup then shows its number).

#include "admin/admin_window.h"
#include "editor/job_editor.h"
#include "gui/kind_dialogs.h"
#include "shell/main_window.h"
#include "shell/settings_dialog.h"
#include "support/temporary_folder.h"
#include "uibars/command_bar.h"
#include "widgets/level_dialog.h"
#include "widgets/shell_environment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace ravelin::testing {
namespace {

// Captions seen, each with where it was shown.
using Captions = std::vector<std::pair<QString, QString>>;

// Gathers every visible caption with the place it appeared: the main window with an administration
// open, its tool bar, each tree item's context menu, the level and settings dialogs and every kind
// dialog. isBroken strips ampersand mnemonics and surrounding spaces, then treats an empty
// remainder, or one made only of digits, as broken. The suite runs once per language, loading that
// language's tables in the fixture before any window is built. It also requires more than 100
// captions, so an empty collection cannot pass.
bool isBroken(const QString& caption) {
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    const QString bare = QString(caption).remove(QLatin1Char('&')).trimmed();
    return bare.isEmpty() || number.match(bare).hasMatch();
}

void collectMenu(const QMenu& menu, const QString& where, Captions& seen) {
    // Separators carry no text and are skipped; every other entry, submenu titles included, is
    // checked.
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            seen.emplace_back(action->text(), where);
        }
    }
}

// The window title and the texts of its buttons, group boxes and tabs; labels may be empty
// (place holders), never a bare number.
void collectDialog(const QWidget& dialog, Captions& seen) {
    const QString where = dialog.metaObject()->className();
    seen.emplace_back(dialog.windowTitle(), where);
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        // Buttons with an icon may have no text and hidden ones are not shown, so both are left
        // out.
        if (button->icon().isNull() && button->isVisibleTo(&dialog)) {
            seen.emplace_back(button->text(), where + QStringLiteral(" button"));
        }
    }
    for (const QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
        // Boxes whose title is null are skipped; any other title, even an empty one, is checked.
        if (!box->title().isNull()) {
            seen.emplace_back(box->title(), where + QStringLiteral(" group"));
        }
    }
    for (const QTabWidget* tabs : dialog.findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            seen.emplace_back(tabs->tabText(i), where + QStringLiteral(" tab"));
        }
    }
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // Empty labels are allowed, so a label can fail only by showing a bare number.
        if (!label->text().isEmpty()) {
            seen.emplace_back(label->text(), where + QStringLiteral(" label"));
        }
    }
}

class CaptionsTest : public ::testing::TestWithParam<int> {
protected:
    CaptionsTest() {
        folder.write("jobs/alpha.atp",
                     "<?xml version=\"1.0\"?>\r\n<TASKPOOL Name=\"alpha\">\r\n</TASKPOOL>\r\n");
        adminFile =
            folder.write("admin.eax", "<?xml version=\"1.0\"?><AUTOMATION><SERVERFARM><SERVER "
                                      "Name=\"srv\"/></SERVERFARM><FILEFARM><FOLDER Path=\"jobs\" "
                                      "FolderType=\"explicit\"/></FILEFARM></AUTOMATION>");
        // The language is loaded in the constructor, before any window reads its captions.
        env.loadLanguage(GetParam());
    }

    // Opens the context menu of every tree item that has one and notes its entries.
    void collectContextMenus(AdminWindow& admin, Captions& seen) {
        QTreeWidget* tree = admin.tree();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            // Scrolling first makes the item's rectangle usable as the menu position.
            tree->scrollToItem(*it);
            const QPoint at = tree->visualItemRect(*it).center();
            const QString where = QStringLiteral("context menu of ") + (*it)->text(0);
            // The timer is queued before the emit so it fires while any popup opened by it is
            // active; it records the entries and closes the menu, and for items without a menu it
            // finds no popup and does nothing.
            QTimer::singleShot(50, [&seen, where] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    collectMenu(*menu, where, seen);
                    menu->close();
                }
            });
            emit tree->customContextMenuRequested(at);
        }
    }

    TemporaryFolder folder;
    std::filesystem::path adminFile;
    // Settings live under the test folder, so each language run starts from its own store.
    ShellEnvironment env{
        RAVELIN_BIN_DIR, Branding{},
        SettingsStore(folder.path() / "user", folder.path() / "machine", "Software\\Test")};
};

TEST_P(CaptionsTest, NoCaptionIsEmptyOrABareNumber) {
    Captions seen;
    MainWindow window(env);
    window.show();
    AdminWindow* admin = window.openAdministration(adminFile);
    ASSERT_NE(admin, nullptr);

    for (const QAction* title : window.menuBar()->actions()) {
        seen.emplace_back(title->text(), QStringLiteral("menu bar"));
        if (const QMenu* menu = title->menu()) {
            collectMenu(*menu, title->text(), seen);
        }
    }
    const auto* tools = window.findChild<uibars::CommandBar*>();
    ASSERT_NE(tools, nullptr);
    // Tool-bar buttons show their captions as tips, so the tip of each command is checked.
    for (const int id : tools->commands()) {
        seen.emplace_back(tools->commandAction(id)->toolTip(), QStringLiteral("tool bar"));
    }
    collectContextMenus(*admin, seen);

    LevelDialog level(env);
    collectDialog(level, seen);
    SettingsDialog settings(env);
    collectDialog(settings, seen);
    // Each kind dialog is handed over in turn and gathered like the dialogs above.
    visitEveryKindDialog(env, &window, [&seen](QWidget& dialog) { collectDialog(dialog, seen); });

    EXPECT_GT(seen.size(), 100u);
    for (const auto& [caption, where] : seen) {
        EXPECT_FALSE(isBroken(caption))
            << where.toStdString() << ": \"" << caption.toStdString() << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionsTest,
                         ::testing::Values(kLanguageGerman, kLanguageEnglish),
                         [](const auto& language) {
                             // The parameter names give each language run a readable test name.
                             return language.param == kLanguageGerman ? "German" : "English";
                         });

} // namespace
} // namespace ravelin::testing
