/*
 * Tests for the ODBC action and for loading the ODBC driver manager library. The action's settings
 * are written to the job's text form and pasted into a second pool, where they must come back
 * equal. The password must appear neither as typed nor in its XML-escaped form. Further tests
 * cover the default settings, the declared results and the information rows. The library loader
 * must either supply the functions the action calls or explain why it cannot.
 */
#include "objects/action_run_fixture.h"
#include "objects/data/action_odbc.h"
#include "objects/data/odbc_library.h"

namespace ravelin {
namespace {

class OdbcFormTest : public ActionRunTest {
protected:
    // Adds a new action to the fixture's job, which owns it, and gives it the settings; each call
    // appends another object.
    ACTION_ODBC& odbc(OdbcSettings settings) {
        auto& action = add<ACTION_ODBC>(KindCode::Odbc);
        action.setSettings(std::move(settings));
        return action;
    }
};

TEST_F(OdbcFormTest, FileFormKeepsEverySettingAndScramblesThePassword) {
    auto& action = odbc({.dataSource = "Orders",
                         .userId = "clerk",
                         .password = "pa\"ss",
                         .statement = "SELECT *\nFROM t\nWHERE a = '{A}'",
                         .multiExecute = true,
                         .stopOnEof = false});
    // The fragments expect the attributes in exactly this order, with the booleans written as "1"
    // and "0".
    const std::string text = jobText(job, false);
    EXPECT_NE(text.find(" Datasource=\"Orders\" MultiExecute=\"1\" Password=\""), std::string::npos)
        << text;
    // Neither the raw password nor its XML-escaped spelling may appear, so escaping alone would
    // not pass.
    EXPECT_EQ(text.find("pa\"ss"), std::string::npos);
    EXPECT_EQ(text.find("pa&#x22;ss"), std::string::npos);
    EXPECT_NE(text.find(" StopOnEOF=\"0\" UserId=\"clerk\""), std::string::npos) << text;
    // A fresh pool of the standard kinds receives the text; the pasted action's settings must
    // equal the original's.
    TASKPOOL copy(standardKinds());
    ASSERT_TRUE(pasteJobText(copy, text).ok());
    auto& pasted = dynamic_cast<ACTION_ODBC&>(*copy.objects().front());
    EXPECT_EQ(pasted.settings(), action.settings());
    // The copy's selection is cleared before it is written out, so its text can match the original
    // byte for byte.
    pasted.clearSelection();
    EXPECT_EQ(jobText(copy, false), text);
}

TEST_F(OdbcFormTest, DefaultsDeliverOneRowAndStopAtTheEnd) {
    // Empty settings give the defaults; each odbc({}) call adds one more action to the job.
    const OdbcSettings defaults = odbc({}).settings();
    EXPECT_FALSE(defaults.multiExecute);
    EXPECT_TRUE(defaults.stopOnEof);
    // Results are declared as name,type pairs separated by tabs.
    EXPECT_EQ(odbc({}).ResultVariables(), "DataSource,string\tRecordNr,long");
}

TEST_F(OdbcFormTest, InformationRowsHideThePassword) {
    auto& action = odbc({.dataSource = "Orders",
                         .password = "secret",
                         .statement = "SELECT a\r\nFROM t\n\n",
                         .multiExecute = true});
    const std::vector<InfoRow> rows = action.FillInfoList(catalogue);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1], (InfoRow{"OdbcDataSource", "Orders"}));
    // "secret" has six letters but shows as eight stars, so the mask does not give away the
    // length.
    EXPECT_EQ(rows[2], (InfoRow{"OdbcPassword", "********"}));
    EXPECT_EQ(rows[3], (InfoRow{"OdbcOptions", "OdbcMultiExec"}));
    // The CR/LF and trailing blank lines collapse into single spaces and are trimmed, so "SELECT
    // a\r\nFROM t\n\n" becomes "SELECT a FROM t".
    EXPECT_EQ(rows[4], (InfoRow{"OdbcSql", "SELECT a FROM t"}));
}

// The driver manager is opened when first needed, with every function the action calls, or
// says why not.
TEST(OdbcLibraryTest, OpensWithEveryFunctionOrSaysWhyNot) {
    std::string failure;
    // This needs libodbc.so.2 to be installed on the machine that runs the test.
    const std::optional<OdbcLibrary> library = openOdbcLibrary("libodbc.so.2", failure);
    ASSERT_TRUE(library) << failure;
    EXPECT_NE(library->SQLAllocHandle, nullptr);
    EXPECT_NE(library->SQLGetDiagRec, nullptr);
    // After a successful open, the shared accessor reports a loaded library and an empty failure
    // text.
    EXPECT_NE(odbcLibrary(), nullptr);
    EXPECT_EQ(odbcFailure(), "");

    // A file that cannot be found fails, and the failure text names it.
    EXPECT_FALSE(openOdbcLibrary("libravelin-no-such-library.so.2", failure));
    EXPECT_NE(failure.find("libravelin-no-such-library.so.2"), std::string::npos) << failure;
    // A library that loads but lacks the needed functions fails, and the text names the function
    // it lacks.
    EXPECT_FALSE(openOdbcLibrary("libc.so.6", failure));
    EXPECT_EQ(failure, "libc.so.6 lacks SQLAllocHandle");
}

} // namespace
} // namespace ravelin
