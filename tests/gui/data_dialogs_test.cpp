/*
 * Checks the database and XML action dialogs: accepted fields reach the object's settings and come
 * back unchanged from the file form, blank required fields are refused with a message key, and the
 * XML dialog can load its text from a file. The fixture adds both objects under fixed names, so a
 * reloaded job can find them with findObject.
 */
#include "dialogs/odbc_dialog.h"
#include "dialogs/xml_dialog.h"
#include "gui/dialog_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ravelin::testing {
namespace {

class DataDialogTest : public DialogTest {
protected:
    ACTION_ODBC& odbc = dynamic_cast<ACTION_ODBC&>(addObject(KindCode::Odbc, "Query"));
    ACTION_XML& xml = dynamic_cast<ACTION_XML&>(addObject(KindCode::Xml, "Walk"));
};

TEST_F(DataDialogTest, DatabaseDialogStoresEveryFieldAndHidesThePassword) {
    OdbcDialog dialog(nullptr, odbc, context);
    // The password field masks its text from the start, and stop-on-EOF starts out checked.
    EXPECT_EQ(dialog.passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.stopOnEofBox()->isChecked());
    dialog.dataSourceField()->setText("Driver=SQLite3;Database=/srv/orders.db");
    dialog.userField()->setText("clerk");
    dialog.passwordField()->setText("secret");
    dialog.statementField()->setPlainText("SELECT *\nFROM orders WHERE id = '{Id}'");
    dialog.multiExecuteBox()->setChecked(true);
    dialog.stopOnEofBox()->setChecked(false);
    pressOk(dialog);

    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // Field order: data source, user, password, statement, then the multi-execute and stop-on-EOF
    // flags.
    const OdbcSettings expected{"Driver=SQLite3;Database=/srv/orders.db",  "clerk", "secret",
                                "SELECT *\nFROM orders WHERE id = '{Id}'", true,    false};
    EXPECT_EQ(odbc.settings(), expected);
    // The plain password never appears in the file form, yet the reloaded settings still equal
    // expected, password included.
    EXPECT_EQ(fileForm().find("secret"), std::string::npos);
    auto copy = reloaded();
    EXPECT_EQ(dynamic_cast<ACTION_ODBC&>(*copy->findObject("Query")).settings(), expected);
}

TEST_F(DataDialogTest, DatabaseDialogRefusesABlankDataSourceOrStatement) {
    struct Case {
        const char* dataSource;
        const char* statement;
        const char* key;
    };
    // A lone space and a newline followed by a space both count as blank.
    for (const Case& c :
         {Case{" ", "SELECT 1", "NeedDataSource"}, Case{"Orders", "\n ", "NeedSql"}}) {
        ui.boxes.clear();
        OdbcDialog dialog(nullptr, odbc, context);
        dialog.dataSourceField()->setText(c.dataSource);
        dialog.statementField()->setPlainText(c.statement);
        pressOk(dialog);
        EXPECT_EQ(boxKeys(), std::vector<std::string>{c.key});
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // A refused OK leaves the object's settings at their defaults.
        EXPECT_EQ(odbc.settings(), OdbcSettings{});
    }
}

TEST_F(DataDialogTest, XmlDialogStoresEveryFieldAndLoadsAFile) {
    const auto file =
        folder.write("stock.xml", "<?xml version=\"1.0\"?>\n<stock><item/></stock>\n");
    XmlDialog dialog(nullptr, xml, context);
    EXPECT_FALSE(dialog.multiExecuteBox()->isChecked());
    // The file's text becomes the stored content byte for byte.
    ASSERT_TRUE(dialog.loadFile(QString::fromStdString(file.string())));
    dialog.dataTagField()->setText("item");
    dialog.multiExecuteBox()->setChecked(true);
    pressOk(dialog);

    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const XmlSettings expected{"<?xml version=\"1.0\"?>\n<stock><item/></stock>\n", "item", true,
                               true};
    EXPECT_EQ(xml.settings(), expected);
    auto copy = reloaded();
    EXPECT_EQ(dynamic_cast<ACTION_XML&>(*copy->findObject("Walk")).settings(), expected);

    XmlDialog again(nullptr, xml, context);
    // A missing file makes loadFile return false and show FileAuxError; the successful load before
    // it showed no box.
    EXPECT_FALSE(again.loadFile(QString::fromStdString((folder.path() / "missing.xml").string())));
    EXPECT_EQ(boxKeys(), std::vector<std::string>{"FileAuxError"});
}

TEST_F(DataDialogTest, XmlDialogRefusesABlankTextOrTag) {
    struct Case {
        const char* content;
        const char* dataTag;
        const char* key;
    };
    // Content made of a space and a newline counts as blank, and an empty tag is refused.
    for (const Case& c : {Case{" \n", "item", "NeedXmlCode"}, Case{"<x/>", "", "NeedDataTag"}}) {
        ui.boxes.clear();
        XmlDialog dialog(nullptr, xml, context);
        dialog.contentField()->setPlainText(c.content);
        dialog.dataTagField()->setText(c.dataTag);
        pressOk(dialog);
        EXPECT_EQ(boxKeys(), std::vector<std::string>{c.key});
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

} // namespace
} // namespace ravelin::testing
