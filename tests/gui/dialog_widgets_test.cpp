// The pieces the property dialogs share: selection boxes with values and remembered folders.

#include "dialogs/dialog_widgets.h"
#include "gui/gui_fixture.h"

#include <QComboBox>
#include <QDir>

namespace ravelin::testing {
namespace {

using DialogWidgetsTest = GuiTest;

// The box holds the values 10 and 20. Selecting 30 fails and falls back to the first entry, so
// choiceValue reads 10. Passing false as the last argument leaves no entry selected instead, and
// choiceValue then returns the given default of -5.
TEST_F(DialogWidgetsTest, AValueNotInTheBoxSelectsTheFirstEntryOrNone) {
    QComboBox box;
    const ChoiceEntry entries[] = {{1, "eins", 10}, {2, "zwei", 20}};
    fillChoices(box, env->catalogue(), entries);
    EXPECT_TRUE(selectChoice(box, 20));
    EXPECT_EQ(choiceValue(box), 20);
    EXPECT_FALSE(selectChoice(box, 30));
    EXPECT_EQ(choiceValue(box), 10);
    selectChoice(box, 30, false);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(choiceValue(box, -5), -5);
}

// ReadFile keeps the folder of the chosen file. SelectPath keeps the whole chosen path under its
// own name in LastUsed. An empty name keeps nothing, and a name never used, such as WriteFile,
// starts in the home folder.
TEST_F(DialogWidgetsTest, ChoosersStartInTheFolderRememberedUnderTheirOwnValue) {
    SettingsStore& settings = env->settings();
    const QString chosen = QString::fromStdString((folder.path() / "data" / "a.txt").string());
    folder.write("data/a.txt", "x");
    rememberChosenFolder(settings, "ReadFile", chosen, ChooserKind::OpenFile);
    rememberChosenFolder(settings, "SelectPath", chosen, ChooserKind::Folder, "LastUsed");
    rememberChosenFolder(settings, "", chosen, ChooserKind::OpenFile); // remembers nothing

    const QString dataFolder = QString::fromStdString((folder.path() / "data").string());
    EXPECT_EQ(chooserStartFolder(settings, "ReadFile", {}), dataFolder);
    EXPECT_EQ(settings.readString("LastUsed", "SelectPath", ""), chosen.toStdString());
    EXPECT_EQ(chooserStartFolder(settings, "WriteFile", {}), QDir::homePath());
    // The field's own folder wins over the remembered one.
    const QString other = QString::fromStdString(folder.path().string());
    EXPECT_EQ(chooserStartFolder(settings, "ReadFile", other + "/b.txt"), other);
}

TEST_F(DialogWidgetsTest, FilterPairsBecomeQtNameFilters) {
    // Bar-separated pairs of label and pattern become Qt filters joined by double semicolons. A
    // label without brackets gets its pattern appended, and an empty string gives an empty filter.
    EXPECT_EQ(fileFilterFromPairs("Alle Dateien (*)|*|Textdateien (*.txt)|*.txt|"),
              "Alle Dateien (*);;Textdateien (*.txt)");
    EXPECT_EQ(fileFilterFromPairs("Jobs|*.atp|"), "Jobs (*.atp)");
    EXPECT_EQ(fileFilterFromPairs(""), "");
}

} // namespace
} // namespace ravelin::testing
