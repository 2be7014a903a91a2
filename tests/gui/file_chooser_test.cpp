// The file dialogs speak the program's language whatever the desktop's is: their buttons through
// Qt's translations, their dates in the program's locale.

#include "gui/gui_fixture.h"
#include "gui/modal_answer.h"
#include "widgets/file_chooser.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QTreeView>

namespace ravelin::testing {
namespace {

// Expected texts for one language: the button labels without mnemonics, and the start of the date
// column for a file modified on 5 March 2024 at 14:07.
struct LanguageCase {
    int code;
    const char* openButton;
    const char* cancelButton;
    const char* date; // 5 March 2024
};

class FileChooserTest : public GuiTest, public ::testing::WithParamInterface<LanguageCase> {};

// Removes every ampersand, so a label such as "&Open" compares equal to "Open".
QString withoutMnemonic(QString text) {
    return text.remove(QLatin1Char('&'));
}

TEST_P(FileChooserTest, ButtonsAndDatesFollowTheProgramsLanguage) {
    const std::filesystem::path file = folder.write("files/report.txt", "x");
    QFile touched(QString::fromStdString(file.string()));
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // A fixed modification time gives the date column a known value in either locale.
    ASSERT_TRUE(touched.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7)),
                                    QFileDevice::FileModificationTime));
    touched.close();
    env->loadLanguage(GetParam().code);

    QString openButton;
    QString cancelButton;
    QString date;
    // Runs on the dialog that openFile shows, reads what the test needs and rejects it, so that
    // openFile returns.
    answerModals({[&](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(chooser, nullptr);
        openButton = withoutMnemonic(chooser->labelText(QFileDialog::Accept));
        cancelButton = withoutMnemonic(chooser->labelText(QFileDialog::Reject));
        const auto* details = chooser->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        const QAbstractItemModel* files = details->model();
        // The folder is read in the background.
        waitFor([&] { return files->rowCount(details->rootIndex()) > 0; });
        // Column 3 of the file-system model is the modification date; row 0 is report.txt, the
        // only file in the folder.
        date = files->index(0, 3, details->rootIndex()).data().toString();
        chooser->reject();
    }});
    const QString chosen = filechooser::openFile(
        nullptr, QStringLiteral("Open"), QString::fromStdString(file.parent_path().string()),
        QStringLiteral("Text (*.txt)"));

    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(openButton, QString::fromUtf8(GetParam().openButton));
    EXPECT_EQ(cancelButton, QString::fromUtf8(GetParam().cancelButton));
    // Only a prefix is compared, because the time of day follows the date.
    EXPECT_TRUE(date.startsWith(QString::fromUtf8(GetParam().date))) << date.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, FileChooserTest,
    ::testing::Values(LanguageCase{kLanguageGerman, "Öffnen", "Abbrechen", "05.03.24"},
                      LanguageCase{kLanguageEnglish, "Open", "Cancel", "3/5/24"}),
    [](const auto& language) {
        // Gives the instantiations readable names; any code other than kLanguageGerman is named
        // English.
        return language.param.code == kLanguageGerman ? "German" : "English";
    });

} // namespace
} // namespace ravelin::testing
