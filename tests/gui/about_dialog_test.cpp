/*
 * Opens the about dialog in German and in English over a ShellEnvironment whose settings live in a
 * temporary folder. It checks the caption and the labels for the product name, a three-part
 * version, the licence and a guide link. Activating that link must run the callback handed to the
 * dialog and close it.
 */
#include "core/resource_strings.h"
#include "platform/settings_store.h"
#include "shell/about_dialog.h"
#include "support/temporary_folder.h"
#include "widgets/shell_environment.h"

#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace ravelin::testing {
namespace {

TEST(AboutDialogTest, NamesTheProductItsVersionAndLicenceAndLinksTheGuide) {
    TemporaryFolder folder;
    ShellEnvironment env{
        RAVELIN_BIN_DIR, Branding{},
        SettingsStore(folder.path() / "user", folder.path() / "machine", "Software\\Test")};
    const struct {
        int language;
        QString caption;
        QString licence;
        QString link;
    } cases[] = {
        {kLanguageGerman, QStringLiteral("\u00dcber Ravelin"), QStringLiteral("Lizenz: MIT"),
         QStringLiteral("Benutzerhandbuch")},
        {kLanguageEnglish, QStringLiteral("About Ravelin"), QStringLiteral("Licence: MIT"),
         QStringLiteral("User guide")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        env.loadLanguage(c.language);
        bool guideOpened = false;
        // A fresh flag for each language keeps one case's callback from passing the next.
        AboutDialog about(env, [&guideOpened] { guideOpened = true; });
        EXPECT_EQ(about.windowTitle(), c.caption);

        QStringList texts;
        QLabel* guide = nullptr;
        for (QLabel* label : about.findChildren<QLabel*>()) {
            texts << label->text();
            if (label->text().contains(QStringLiteral("href"))) {
                guide = label;
            }
        }
        EXPECT_TRUE(texts.contains(QStringLiteral("Ravelin"))) << texts.join('|').toStdString();
        // The version label must be exactly "Version" followed by three dot-separated numbers.
        EXPECT_FALSE(
            texts.filter(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+\\.\\d+$")))
                .isEmpty());
        EXPECT_TRUE(texts.contains(c.licence));
        ASSERT_NE(guide, nullptr);
        EXPECT_TRUE(guide->text().contains(c.link));

        // Showing the dialog first lets the visibility check prove that activating the link closes
        // it.
        about.show();
        emit guide->linkActivated(QStringLiteral("guide"));
        EXPECT_TRUE(guideOpened);
        EXPECT_FALSE(about.isVisible());
    }
}

} // namespace
} // namespace ravelin::testing
