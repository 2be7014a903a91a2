/*
 * Runs an ODBC action: Start opens an OdbcSession, connects and executes the prepared statement,
 * and Status then fetches one row per call into result variables. m_session is set only after
 * connect and execute both succeed, and finish, EndRun, PrepareRun and a missing variable store
 * each reset it, so a session exists only while m_status is running. storeRow turns each named
 * column into an integer, text, or text plus date parts according to its SQL type, and m_recordNr
 * counts delivered rows for RecordNr.
 */
#include "objects/data/action_odbc.h"

#include "core/calendar_arithmetic.h"
#include "core/comparison.h"
#include "core/date_text.h"
#include "core/result_writer.h"
#include "core/varlist.h"
#include "objects/data/odbc_session.h"
#include "objects/data/record_fields.h"
#include "objects/data/sql_statement.h"
#include "platform/decimal_text.h"

namespace ravelin {

namespace {

using S = OdbcSettings;
using enum ACTION_ODBC::PropertyId;
using enum PropertyStorage;

// Property rows tie each name to its id and a codec for an OdbcSettings field; the static_assert
// requires them sorted by name, so a new row must go in order.
constexpr auto kOdbcTable = settingsTable<S>({
    {"Datasource", kPropDatasource, Attribute, codec::text<&S::dataSource>(99)},
    {"MultiExecute", kPropMultiExecute, Attribute, codec::flag<&S::multiExecute>()},
    {"Password", kPropPassword, Attribute, codec::password<&S::password>(99)},
    {"Statement", kPropStatement, Attribute, codec::text<&S::statement>()},
    {"StopOnEOF", kPropStopOnEof, Attribute, codec::flag<&S::stopOnEof>()},
    {"UserId", kPropUserId, Attribute, codec::text<&S::userId>(99)},
});
static_assert(isSortedByName(kOdbcTable));

constexpr std::size_t kMaxStatementInfo = 1999;
constexpr DatePartNames kDateParts = {"Year", "Month", "Day", "Hour", "Minute", "Second"};

enum class ColumnKind { Text, Number, Date, Time };

// SQL type codes; dates and times come with their ODBC 2 and ODBC 3 codes.
ColumnKind columnKind(int sqlType) {
    // Types not listed, such as character, floating-point and binary ones, fall to Text, so a REAL
    // or DOUBLE column arrives as text, not as an integer.
    switch (sqlType) {
    case 2:  // NUMERIC
    case 3:  // DECIMAL
    case 4:  // INTEGER
    case 5:  // SMALLINT
    case -6: // TINYINT
    case -5: // BIGINT
        return ColumnKind::Number;
    case 9:  // DATE
    case 11: // TIMESTAMP
    case 91:
    case 93:
        return ColumnKind::Date;
    case 10: // TIME
    case 92:
        return ColumnKind::Time;
    default:
        return ColumnKind::Text;
    }
}

} // namespace

ACTION_ODBC::~ACTION_ODBC() = default;

PropertyTable ACTION_ODBC::ownProperties() const {
    return kOdbcTable;
}

int ACTION_ODBC::PrepareRun() {
    m_session.reset();
    m_status = kStatusFinished;
    m_recordNr = 0;
    return WithSettings::PrepareRun();
}

void ACTION_ODBC::Start(VARLIST& variables) {
    WithSettings::Start(variables);
    // Resetting again here means every early return below leaves the action finished with no
    // session and no rows counted.
    m_session.reset();
    m_status = kStatusFinished;
    m_recordNr = 0;
    const std::string dataSource = variables.expand(settings().dataSource);
    ResultWriter results(variables, {qualifier(), clearVars(), createVars()}, returncode::kNone);
    results.setText("DataSource", dataSource);
    if (isBlankText(dataSource)) {
        return fail(variables, "OdbcNoDataSource");
    }
    // The session stays local until the end, so an early return destroys it.
    auto session = std::make_unique<OdbcSession>();
    if (!session->open()) {
        return fail(variables, "OdbcAllocEnv");
    }
    if (!session->connect(dataSource, settings().userId, settings().password)) {
        return failWithDiagnostic(variables, *session);
    }
    const SqlStatement statement = prepareSqlStatement(settings().statement, variables);
    log(4, "OdbcStatement", &variables, {statement.text});
    // Parameters are logged numbered from 1, matching their order in statement.parameters.
    for (std::size_t i = 0; i < statement.parameters.size(); ++i) {
        log(4, "OdbcParameter", &variables, {std::to_string(i + 1), statement.parameters[i]});
    }
    if (!session->execute(statement)) {
        return failWithDiagnostic(variables, *session);
    }
    m_session = std::move(session);
    m_status = kStatusRunning;
}

void ACTION_ODBC::fail(VARLIST& store, std::string_view key) {
    log(3, key, &store);
    store.setReturnCode(returncode::kError);
}

void ACTION_ODBC::failWithDiagnostic(VARLIST& store, const OdbcSession& session) {
    if (const std::optional<OdbcDiagnostic>& diagnostic = session.failure()) {
        log(3, "OdbcError", &store, {diagnostic->state, diagnostic->message});
    } else {
        log(3, "OdbcErrorOnError", &store);
    }
    store.setReturnCode(returncode::kError);
}

int ACTION_ODBC::Status() {
    if (m_status != kStatusRunning) {
        return m_status;
    }
    VARLIST* store = runVariables();
    // With no variable store there is nowhere to put rows: the session is closed and the action
    // finishes without touching any return code.
    if (store == nullptr) {
        m_session.reset();
        return m_status = kStatusFinished;
    }
    // Rows are asked for by number, one past the last stored, so the first call asks for row 1;
    // m_recordNr grows only when a row arrives.
    switch (m_session->fetch(m_recordNr + 1)) {
    case OdbcSession::Fetch::Row:
        ++m_recordNr;
        storeRow(*store);
        if (settings().multiExecute) {
            store->setReturnCode(returncode::kOk);
            return kStatusMulti;
        }
        // Without MultiExecute the first row ends the action and closes the session, even if more
        // rows remain.
        return finish(*store, returncode::kOk, kStatusFinished);
    case OdbcSession::Fetch::End:
        // RecordNr then holds the rows delivered, for example 3 after three multi-execute rows.
        return finish(*store, returncode::kOutOfData,
                      settings().stopOnEof ? kStatusFinishedStop : kStatusFinished);
    case OdbcSession::Fetch::Failed:
        // A connection lost half way must not pass for the end of the data.
        failWithDiagnostic(*store, *m_session);
        // failWithDiagnostic already set Error; finish sets it again after writing RecordNr.
        return finish(*store, returncode::kError, kStatusFinished);
    }
    return m_status;
}

int ACTION_ODBC::finish(VARLIST& store, int returnCode, int status) {
    m_session.reset();
    if (createVars()) {
        store.setIntegerOfResult(qualifier(), "RecordNr", m_recordNr);
    }
    store.setReturnCode(returnCode);
    return m_status = status;
}

void ACTION_ODBC::storeRow(VARLIST& store) {
    if (!createVars()) {
        return;
    }
    store.setIntegerOfResult(qualifier(), "RecordNr", m_recordNr);
    const std::vector<OdbcColumn>& columns = m_session->columns();
    for (std::size_t column = 0; column < columns.size(); ++column) {
        const std::string& name = columns[column].name;
        // A column without a name has no variable to receive it and is skipped.
        if (isBlankText(name)) {
            continue;
        }
        // A column with no value is handled as empty text for every column kind.
        const std::string text = m_session->value(column).value_or(std::string{});
        switch (columnKind(columns[column].sqlType)) {
        case ColumnKind::Number:
            store.setIntegerOfResult(qualifier(), name, parseDecimal(text));
            break;
        case ColumnKind::Date:
        case ColumnKind::Time: {
            store.setTextOfResult(qualifier(), name, text);
            // Date parts start from a cleared value, so parts the text lacks keep it; date columns
            // read date and time, time columns only the time.
            DATETIME value = clearedDateTime();
            if (columnKind(columns[column].sqlType) == ColumnKind::Date) {
                readDateTime(text, value);
            } else {
                readTime(text, value);
            }
            setDateParts(store, qualifier(), name, value, kDateParts);
            break;
        }
        case ColumnKind::Text:
            store.setTextOfResult(qualifier(), name, text);
            break;
        }
    }
}

void ACTION_ODBC::EndRun() {
    m_session.reset();
    m_status = kStatusFinished;
    WithSettings::EndRun();
}

std::string ACTION_ODBC::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, "DataSource", DataType::Text);
    declareResultVariable(declarations, "RecordNr", DataType::Integer);
    return declarations;
}

std::vector<InfoRow> ACTION_ODBC::FillInfoList(const Catalogue& catalogue) const {
    InfoList rows = infoList(catalogue);
    rows.text("OdbcDataSource", settings().dataSource)
        .textUnlessBlank("OdbcUserId", settings().userId);
    if (!isBlankText(settings().password)) {
        // A password is never shown: the row only tells that one is set.
        rows.text("OdbcPassword", "********");
    }
    return rows.info("OdbcOptions", settings().multiExecute ? "OdbcMultiExec" : "OdbcSingleExec")
        .oneLine("OdbcSql", settings().statement, kMaxStatementInfo);
}

} // namespace ravelin
