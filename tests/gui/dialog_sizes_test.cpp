// Every dialog fits a small screen of 1280 x 720 logical pixels, the size of a 720p laptop or of
// a 2560 x 1440 screen at twice the scale: what it needs (its size hint) is no larger. And once
// laid out, no dialog gives a caption less room than its text needs.

#include "dialogs/copy_files_dialog.h"
#include "dialogs/rename_files_dialog.h"
#include "editor/job_editor.h"
#include "gui/gui_fixture.h"
#include "gui/kind_dialogs.h"
#include "shell/main_window.h"
#include "shell/settings_dialog.h"
#include "widgets/level_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace ravelin::testing {
namespace {

constexpr QSize kSmallScreen(1280, 720);

using DialogSizesTest = GuiTest;

TEST_F(DialogSizesTest, EveryDialogFitsASmallScreen) {
    std::vector<std::pair<QString, QSize>> needs;
    const auto note = [&needs](const QWidget& dialog) {
        needs.emplace_back(QString::fromLatin1(dialog.metaObject()->className()) +
                               QStringLiteral(" ") + dialog.windowTitle(),
                           dialog.sizeHint());
    };
    note(LevelDialog(*env));
    note(SettingsDialog(*env));

    visitEveryKindDialog(*env, nullptr, note);

    EXPECT_GT(needs.size(), 15u);
    for (const auto& [dialog, size] : needs) {
        EXPECT_LE(size.width(), kSmallScreen.width()) << dialog.toStdString();
        EXPECT_LE(size.height(), kSmallScreen.height()) << dialog.toStdString();
    }
}

// The dialogs in the language of the parameter, with the installed texts.
class CutCaptionsTest : public ::testing::TestWithParam<int> {
protected:
    CutCaptionsTest() { env.loadLanguage(GetParam()); }

    // Notes a shown dialog whose settings scroll sideways although the screen has room (Qt opens
    // a window at its size hint, up to two thirds of the screen), and each visible label and
    // button that is narrower than its text.
    void check(QWidget& dialog) {
        ++checked;
        const QString where = QString::fromLatin1(dialog.metaObject()->className());
        const int room = dialog.screen()->availableGeometry().width() * 2 / 3;
        for (const QScrollArea* area : dialog.findChildren<QScrollArea*>()) {
            if (area->horizontalScrollBar()->isVisibleTo(&dialog) && dialog.width() < room) {
                cut.push_back(QStringLiteral("%1 scrolls sideways at %2 pixels wide")
                                  .arg(where)
                                  .arg(dialog.width())
                                  .toStdString());
            }
        }
        for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
            const auto* label = qobject_cast<const QLabel*>(widget);
            const bool caption = (label != nullptr && !label->wordWrap()) ||
                                 qobject_cast<const QAbstractButton*>(widget) != nullptr;
            if (caption && widget->isVisibleTo(&dialog) &&
                widget->width() < widget->minimumSizeHint().width()) {
                const QString text = label != nullptr
                                         ? label->text()
                                         : static_cast<const QAbstractButton*>(widget)->text();
                cut.push_back(QStringLiteral("%1: \"%2\" %3 < %4")
                                  .arg(where, text)
                                  .arg(widget->width())
                                  .arg(widget->minimumSizeHint().width())
                                  .toStdString());
            }
        }
    }

    // Shows a dialog that is not open yet for the check, off the screen.
    void checkShown(QDialog& dialog) {
        dialog.setAttribute(Qt::WA_DontShowOnScreen);
        dialog.show();
        check(dialog);
        dialog.hide();
    }

    TemporaryFolder folder;
    ShellEnvironment env{
        RAVELIN_BIN_DIR, Branding{},
        SettingsStore(folder.path() / "user", folder.path() / "machine", "Software\\Test")};
    int checked = 0;
    std::vector<std::string> cut;
};

TEST_P(CutCaptionsTest, EveryDialogOpensAsLargeAsItNeedsAndCutsNoCaption) {
    LevelDialog level(env);
    checkShown(level);
    SettingsDialog settings(env);
    checkShown(settings);
    RecordingUserInterface ui;
    const DialogContext context{env.catalogue(), ui, env.settings(), env.globals()};
    FolderPairDialog folders(nullptr, context, "/srv/daten/eingang", "/srv/sicherung/eingang");
    checkShown(folders);
    NamePairDialog names(nullptr, context, "*.log", "*.old");
    checkShown(names);
    {
        MainWindow window(env);
        answerModals({[this](QWidget* language) {
            check(*language);
            static_cast<QDialog*>(language)->reject();
        }});
        window.command(CommandId::Language);
    }
    visitEveryKindDialog(env, nullptr, [this](QWidget& dialog) { check(dialog); });

    EXPECT_GT(checked, 20);
    for (const std::string& caption : cut) {
        ADD_FAILURE() << caption;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, CutCaptionsTest,
                         ::testing::Values(kLanguageGerman, kLanguageEnglish),
                         [](const auto& language) {
                             return language.param == kLanguageGerman ? "German" : "English";
                         });

} // namespace
} // namespace ravelin::testing
