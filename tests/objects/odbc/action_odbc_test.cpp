/*
 * Runs ACTION_ODBC against each database from OdbcTestDatabases, parameterised by "SQLite" and
 * "PostgreSQL". Each test drives the action the way the flow does: Start once, then Status calls.
 * Each kStatusMulti delivers one row into the store as variables named after its columns. The run
 * ends with kStatusFinishedStop or kStatusFinished and a return code in the store. A second suite
 * runs cases that need a PostgreSQL server.
 */
#include "objects/action_run_fixture.h"
#include "objects/data/action_odbc.h"
#include "objects/odbc/odbc_fixture.h"

namespace ravelin {
namespace {

class OdbcTest : public ActionRunTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        OdbcTestDatabases& databases = OdbcTestDatabases::instance();
        if (GetParam() == "SQLite") {
            m_database = &databases.sqlite();
        } else {
            m_database = databases.postgres();
            // A PostgreSQL case fails here, with the initdb and server logs, when the server could
            // not be started.
            ASSERT_NE(m_database, nullptr) << databases.postgresServer().log();
        }
    }
    const TestDatabase& database() const { return *m_database; }

    // Going by the tests below, multiExecute makes each Status call deliver the next row, while
    // without it the first row ends the action. stopOnEof chooses kStatusFinishedStop over
    // kStatusFinished when the data runs out.
    ACTION_ODBC& action(std::string statement, bool multiExecute = true, bool stopOnEof = true) {
        auto& odbc = add<ACTION_ODBC>(KindCode::Odbc);
        odbc.setSettings({database().dataSource, database().userId, database().password,
                          std::move(statement), multiExecute, stopOnEof});
        return odbc;
    }
    // Status calls until the action finishes; the statuses seen.
    std::vector<int> pollToEnd(ACTION_ODBC& odbc) {
        std::vector<int> statuses;
        // Starting at kStatusMulti makes the loop enter. The cap of 100 calls keeps an action that
        // never ends from hanging the test.
        for (int status = kStatusMulti; status == kStatusMulti && statuses.size() < 100;) {
            statuses.push_back(status = odbc.Status());
        }
        return statuses;
    }
    // The run lines so far, for failure messages.
    std::string lines() const {
        std::string text;
        for (const RunInfoLine& line : ui.runInfoLines) {
            text += line.key + testing::PrintToString(line.params) + "\n";
        }
        return text;
    }
    // "-" marks a variable that is absent, so it is not mistaken for one holding empty text.
    std::string textOf(const std::string& name) const { return store.textOf(name).value_or("-"); }

private:
    const TestDatabase* m_database = nullptr;
};

TEST_P(OdbcTest, RowsBecomeVariablesOfTheirColumnsTypes) {
    auto& odbc = action("SELECT id, name, price, due, stamp, at, note FROM items ORDER BY id");
    odbc.Start(store);
    ASSERT_EQ(odbc.Status(), kStatusMulti) << lines();
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(store.typeOf("id"), DataType::Integer);
    EXPECT_EQ(store.numberOf("RecordNr"), 1);
    if (GetParam() == "SQLite") {
        EXPECT_EQ(textOf("price"), "12.5"); // its driver gives decimals as floating point
    } else {
        // Reading 12.50 as a number gives 12 here, and -3.75 gives -3 further down: the fraction
        // is dropped.
        EXPECT_EQ(store.numberOf("price"), 12);
    }
    EXPECT_EQ(textOf("name"), "Bolt");
    EXPECT_EQ(textOf("due").substr(0, 10), "2024-03-05");
    const std::vector<std::string> dateParts = {textOf("due.Year"),   textOf("due.Month"),
                                                textOf("due.Day"),    textOf("due.Hour"),
                                                textOf("due.Minute"), textOf("due.Second")};
    EXPECT_EQ(dateParts, (std::vector<std::string>{"2024", "03", "05", "00", "00", "00"}));
    EXPECT_EQ(textOf("stamp.Hour") + textOf("stamp.Minute") + textOf("stamp.Second"), "134510");
    EXPECT_EQ(textOf("at.Hour") + textOf("at.Minute") + textOf("at.Second"), "070809");
    // A TIME column has no date part, so its year reads "00".
    EXPECT_EQ(textOf("at.Year"), "00");
    EXPECT_EQ(textOf("note"), ""); // NULL

    ASSERT_EQ(odbc.Status(), kStatusMulti);
    EXPECT_EQ(textOf("name"), "O'Brien");
    EXPECT_EQ(textOf("note"), OdbcTestDatabases::longNote()); // not cut, however long
    EXPECT_EQ(store.numberOf("price"), 0);                    // NULL
    EXPECT_EQ(textOf("due.Year"), "00");

    ASSERT_EQ(odbc.Status(), kStatusMulti);
    EXPECT_EQ(store.numberOf("price"), -3);
    EXPECT_EQ(store.typeOf("id"), DataType::Integer);
    // The call after the third and last row ends the run, with kOutOfData, and RecordNr counts 3
    // rows.
    EXPECT_EQ(odbc.Status(), kStatusFinishedStop);
    EXPECT_EQ(store.returnCode(), returncode::kOutOfData);
    EXPECT_EQ(store.numberOf("RecordNr"), 3);
    EXPECT_EQ(textOf("DataSource"), database().dataSource);
    EXPECT_EQ(odbc.Status(), kStatusFinishedStop); // stays ended
}

TEST_P(OdbcTest, NoRowsGiveOutOfDataAndEndTheFlowOnlyWithStopOnEof) {
    for (const bool stopOnEof : {true, false}) {
        auto& odbc = action("SELECT id FROM items WHERE id < 0", true, stopOnEof);
        odbc.Start(store);
        EXPECT_EQ(odbc.Status(), stopOnEof ? kStatusFinishedStop : kStatusFinished);
        EXPECT_EQ(store.returnCode(), returncode::kOutOfData);
        EXPECT_EQ(store.numberOf("RecordNr"), 0);
    }
}

TEST_P(OdbcTest, WithoutMultiExecuteTheFirstRowEndsWithOk) {
    auto& odbc = action("SELECT name FROM items ORDER BY id DESC", false);
    odbc.Start(store);
    EXPECT_EQ(odbc.Status(), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    // With descending order the first row is id 3, "Nut".
    EXPECT_EQ(textOf("name"), "Nut");
    EXPECT_EQ(store.numberOf("RecordNr"), 1);
}

TEST_P(OdbcTest, ValuesInQuotedLiteralsAreBoundAndCannotChangeTheStatement) {
    struct Case {
        std::string value;
        std::vector<int> statuses;
    };
    // Only "O'Brien" matches a row, so it alone yields one kStatusMulti. The injection attempts
    // are bound as plain text, match nothing and run no second statement.
    const Case cases[] = {
        {"O'Brien", {kStatusMulti, kStatusFinishedStop}},
        {"x' OR 'a'='a", {kStatusFinishedStop}},
        {"x'; DELETE FROM items; --", {kStatusFinishedStop}},
    };
    for (const Case& c : cases) {
        store.setText("Wanted", c.value);
        // The second reference sits after "--", in a comment, so it is left as text and not bound.
        auto& odbc = action("SELECT id FROM items WHERE name = '{Wanted}' -- '{Wanted}'");
        odbc.Start(store);
        EXPECT_EQ(pollToEnd(odbc), c.statuses) << c.value;
    }
    store.setText("Part", "ri");
    // {Column} lies outside quotes and becomes statement text. It is set after action() but before
    // Start, so the result shows references are expanded at Start.
    auto& odbc = action("SELECT {Column} FROM items WHERE name LIKE '%{Part}%'");
    store.setText("Column", "id");
    odbc.Start(store);
    ASSERT_EQ(odbc.Status(), kStatusMulti);
    // '%ri%' matches only "O'Brien", whose id is 2.
    EXPECT_EQ(store.numberOf("id"), 2);
    EXPECT_EQ(odbc.Status(), kStatusFinishedStop);
    auto& count = action("SELECT COUNT(*) AS n FROM items");
    count.Start(store);
    count.Status();
    // Three rows still present shows that the DELETE in the third case never ran.
    EXPECT_EQ(store.numberOf("n"), 3); // nothing was deleted
}

TEST_P(OdbcTest, ConnectionStringsWorkLikeDataSourceNames) {
    auto& odbc = action("SELECT name FROM items WHERE id = 1", false);
    OdbcSettings settings = odbc.settings();
    // The data source is itself a reference; here it expands to a full connection string instead
    // of a data source name.
    settings.dataSource = "{Connection}";
    odbc.setSettings(settings);
    store.setText("Connection", database().connectionString);
    odbc.Start(store);
    EXPECT_EQ(odbc.Status(), kStatusFinished) << lines();
    EXPECT_EQ(textOf("name"), "Bolt");
}

TEST_P(OdbcTest, FailuresReportTheDriversDiagnosticAndGiveError) {
    struct Case {
        std::string dataSource;
        std::string statement;
        std::string key;
    };
    // "{Empty}" names a variable that is never set, so it expands to nothing and gives
    // OdbcNoDataSource before any driver is asked.
    const Case cases[] = {
        {"{Empty}", "SELECT 1", "OdbcNoDataSource"},
        {"no-such-source", "SELECT 1", "OdbcError"},
        {database().dataSource, "SELEKT id FROM items", "OdbcError"},
        {database().dataSource, "SELECT id FROM no_such_table", "OdbcError"},
    };
    for (const Case& c : cases) {
        ui.runInfoLines.clear();
        auto& odbc = action(c.statement);
        OdbcSettings settings = odbc.settings();
        settings.dataSource = c.dataSource;
        odbc.setSettings(settings);
        odbc.Start(store);
        EXPECT_EQ(store.returnCode(), returncode::kError) << c.statement;
        EXPECT_EQ(odbc.Status(), kStatusFinished);
        ASSERT_FALSE(ui.runInfoLines.empty());
        const RunInfoLine& last = ui.runInfoLines.back();
        EXPECT_EQ(last.key, c.key) << c.dataSource << ' ' << c.statement;
        EXPECT_EQ(last.level, 3);
        if (c.key == "OdbcError") {
            // The first parameter is the five-character SQLSTATE, and the second the driver's
            // message text.
            EXPECT_EQ(last.params.at(0).size(), 5u) << last.params.at(0);
            EXPECT_FALSE(last.params.at(1).empty());
        }
    }
}

TEST_P(OdbcTest, StatementsWithoutResultEndAtOnce) {
    // An UPDATE yields no result set, so the action ends on its first Status with kOutOfData.
    // stopOnEof is false here, so it ends with kStatusFinished.
    auto& odbc = action("UPDATE items SET name = name WHERE id < 0", true, false);
    odbc.Start(store);
    EXPECT_EQ(odbc.Status(), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kOutOfData);
}

// The parameter itself becomes the suffix of each test name.
INSTANTIATE_TEST_SUITE_P(Databases, OdbcTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& param) { return param.param; });

// A suite of its own, instantiated below for PostgreSQL only.
class PostgresOdbcTest : public OdbcTest {};

TEST_P(PostgresOdbcTest, AWrongPasswordIsRefused) {
    auto& odbc = action("SELECT 1");
    OdbcSettings settings = odbc.settings();
    settings.password = "wrong";
    odbc.setSettings(settings);
    odbc.Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    ASSERT_EQ(ui.runInfoKeys(), std::vector<std::string>{"OdbcError"});
    // The driver's message for a failed login names the password.
    EXPECT_NE(ui.runInfoLines[0].params.at(1).find("password"), std::string::npos)
        << ui.runInfoLines[0].params.at(1);
}

TEST_P(PostgresOdbcTest, AServerGoneBetweenRowsIsAnErrorNotTheEnd) {
    // The driver reads one row at a time from a cursor, so the second row needs the server.
    auto& odbc = action("SELECT id FROM items ORDER BY id");
    OdbcSettings settings = odbc.settings();
    settings.dataSource = database().connectionString + ";UseDeclareFetch=1;Fetch=1";
    odbc.setSettings(settings);
    odbc.Start(store);
    ASSERT_EQ(odbc.Status(), kStatusMulti) << lines();
    // Ends every other client backend, including the connection the action holds open mid-cursor.
    ASSERT_TRUE(OdbcTestDatabases::execute(
        database(), "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                    "WHERE pid <> pg_backend_pid() AND backend_type = 'client backend'"));
    std::vector<int> statuses = pollToEnd(odbc);
    // A lost server ends with kStatusFinished and kError, not the kStatusFinishedStop and
    // kOutOfData of a result that ran out.
    EXPECT_EQ(statuses.back(), kStatusFinished);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    EXPECT_EQ(ui.runInfoKeys().back(), "OdbcError");
}

INSTANTIATE_TEST_SUITE_P(Databases, PostgresOdbcTest, ::testing::Values("PostgreSQL"),
                         [](const auto& param) { return param.param; });

} // namespace
} // namespace ravelin
