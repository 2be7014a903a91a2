/*
 * Runs one ODBC statement through the driver manager, which is loaded on first use. open allocates
 * the environment, connect allocates and connects the connection, and execute allocates the
 * statement, binds its parameters, runs it and reads its column descriptions; fetch and value then
 * read the rows. The three handles live in members, and close frees them statement first, then
 * connection, then environment. Each failing call goes through fail, which keeps the handle's
 * first diagnostic record for failure().
 */
#include "objects/data/odbc_session.h"

#include "objects/data/odbc_library.h"

#include <algorithm>
#include <type_traits>

namespace ravelin {

// The header declares the parameter lengths as long without including the ODBC headers, yet their
// addresses go to SQLBindParameter as SQLLEN*, so the build stops here if the two types differ.
static_assert(std::is_same_v<SQLLEN, long>, "the bound lengths are kept as long");

namespace {

// The name and message buffers get one byte more than these limits for the terminating zero.
constexpr std::size_t kMaxColumnName = 199;
constexpr std::size_t kMaxMessage = 1998;
// Values longer than this arrive in several pieces.
constexpr std::size_t kPieceSize = 16384;

// The driver manager's functions, for code that runs only with an environment allocated: that
// happens only once the library is loaded.
const OdbcLibrary& odbc() {
    return *odbcLibrary();
}

// The ODBC calls take SQLCHAR* without const. The pointer is valid only while text lives, which is
// why the callers below pass named strings that outlast the call.
SQLCHAR* sqlText(const std::string& text) {
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str()));
}

// A value for a connection string. One that holds ";" or braces goes in braces (with "}"
// doubled) so that it cannot end its keyword; not every driver unwraps braces, so plain values
// stay plain.
std::string connectionValue(std::string_view value) {
    // Example: "pa;ss" becomes "{pa;ss}" and "a}b" becomes "{a}}b}", while "secret" stays as it
    // is.
    if (value.find_first_of(";{}") == std::string_view::npos) {
        return std::string(value);
    }
    std::string braced = "{";
    for (const char c : value) {
        braced += c;
        if (c == '}') {
            braced += c;
        }
    }
    return braced + "}";
}

} // namespace

OdbcSession::~OdbcSession() {
    close();
}

bool OdbcSession::open() {
    // Releases the handles of an earlier session first, so calling open again starts clean.
    close();
    if (odbcLibrary() == nullptr) {
        return false;
    }
    if (!SQL_SUCCEEDED(odbc().SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment))) {
        // Reset to null so that close does not free a handle that was never allocated.
        m_environment = nullptr;
        return false;
    }
    // Declares ODBC 3 behaviour, which must be set before any connection is allocated from this
    // environment.
    odbc().SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION,
                         reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return true;
}

bool OdbcSession::connect(std::string_view dataSource, std::string_view user,
                          std::string_view password) {
    // Precondition: open succeeded. When this allocation fails, only the environment can carry a
    // diagnostic.
    if (!SQL_SUCCEEDED(odbc().SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection))) {
        m_connection = nullptr;
        fail(SQL_HANDLE_ENV, m_environment);
        return false;
    }
    SQLRETURN result = SQL_ERROR;
    // Example: "DSN=sales" with user "u1" and an empty password becomes "DSN=sales;UID=u1"; a
    // plain "sales" goes to SQLConnect instead.
    if (dataSource.find('=') != std::string_view::npos) {
        std::string text(dataSource);
        if (!user.empty()) {
            text += ";UID=" + connectionValue(user);
        }
        if (!password.empty()) {
            text += ";PWD=" + connectionValue(password);
        }
        // The driver writes the completed connection string here; it is not used further. NOPROMPT
        // means a missing setting fails instead of opening a dialog.
        SQLCHAR completed[1024];
        SQLSMALLINT completedLength = 0;
        result = odbc().SQLDriverConnect(m_connection, nullptr, sqlText(text), SQL_NTS, completed,
                                         sizeof completed, &completedLength, SQL_DRIVER_NOPROMPT);
    } else {
        // Copies make the views zero-terminated, as SQL_NTS requires.
        const std::string name(dataSource);
        const std::string userText(user);
        const std::string passwordText(password);
        result = odbc().SQLConnect(m_connection, sqlText(name), SQL_NTS,
                                   user.empty() ? nullptr : sqlText(userText), SQL_NTS,
                                   password.empty() ? nullptr : sqlText(passwordText), SQL_NTS);
    }
    if (!SQL_SUCCEEDED(result)) {
        fail(SQL_HANDLE_DBC, m_connection);
        return false;
    }
    // Recorded so that close disconnects only a connection that actually connected.
    m_connected = true;
    return true;
}

bool OdbcSession::execute(const SqlStatement& statement) {
    // Precondition: connect succeeded. The diagnostic of a failed allocation sits on the
    // connection.
    if (!SQL_SUCCEEDED(odbc().SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement))) {
        m_statement = nullptr;
        fail(SQL_HANDLE_DBC, m_connection);
        return false;
    }
    // A driver that has no read-only keyset cursor answers with another kind, or refuses;
    // chooseFetchMode() reads what it took.
    odbc().SQLSetStmtAttr(m_statement, SQL_ATTR_CONCURRENCY,
                          reinterpret_cast<SQLPOINTER>(SQL_CONCUR_READ_ONLY), 0);
    odbc().SQLSetStmtAttr(m_statement, SQL_ATTR_CURSOR_TYPE,
                          reinterpret_cast<SQLPOINTER>(SQL_CURSOR_KEYSET_DRIVEN), 0);

    // The values are copied into members because the driver reads the bound buffers when
    // executing, so they must outlive this call.
    m_parameters = statement.parameters;
    m_parameterLengths.assign(m_parameters.size(), 0);
    for (std::size_t i = 0; i < m_parameters.size(); ++i) {
        std::string& value = m_parameters[i];
        m_parameterLengths[i] = static_cast<SQLLEN>(value.size());
        // An empty value still declares a column size of 1, while its length indicator stays 0 and
        // passes an empty string.
        const SQLULEN size = std::max<SQLULEN>(value.size(), 1);
        // Parameter numbers count from 1, in the order of the "?" markers.
        const SQLRETURN bound = odbc().SQLBindParameter(
            m_statement, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
            size, 0, value.data(), static_cast<SQLLEN>(size), &m_parameterLengths[i]);
        if (!SQL_SUCCEEDED(bound)) {
            fail(SQL_HANDLE_STMT, m_statement);
            return false;
        }
    }
    const std::string text = statement.text;
    const SQLRETURN executed = odbc().SQLExecDirect(m_statement, sqlText(text), SQL_NTS);
    // A searched update or delete that meets no row answers "no data": that is no failure.
    if (!SQL_SUCCEEDED(executed) && executed != SQL_NO_DATA) {
        fail(SQL_HANDLE_STMT, m_statement);
        return false;
    }
    // A statement without a result reports 0 columns; fetch then answers End without calling the
    // driver.
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(odbc().SQLNumResultCols(m_statement, &count))) {
        fail(SQL_HANDLE_STMT, m_statement);
        return false;
    }
    describeColumns(count);
    chooseFetchMode();
    return true;
}

// A column whose description fails still gets an entry, with an empty name and type 0, so index i
// in m_columns stays column i + 1.
void OdbcSession::describeColumns(short count) {
    m_columns.clear();
    for (SQLSMALLINT column = 1; column <= count; ++column) {
        // The driver truncates a longer name to fit this buffer, so at most 199 characters are
        // kept.
        SQLCHAR name[kMaxColumnName + 1] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        OdbcColumn described;
        if (SQL_SUCCEEDED(odbc().SQLDescribeCol(m_statement, static_cast<SQLUSMALLINT>(column),
                                                name, sizeof name, &nameLength, &type, &size,
                                                &digits, &nullable))) {
            described.name = reinterpret_cast<const char*>(name);
            described.sqlType = type;
        }
        m_columns.push_back(std::move(described));
    }
}

// Rows are delivered in order either way; a cursor that can be positioned is asked for each row
// by its number, a forward-only one simply for the next.
void OdbcSession::chooseFetchMode() {
    // Starts at forward-only, so a failed query of the attribute, or any cursor type other than
    // keyset or static, leaves abilities at 0 and fetching sequential.
    SQLULEN cursorType = SQL_CURSOR_FORWARD_ONLY;
    odbc().SQLGetStmtAttr(m_statement, SQL_ATTR_CURSOR_TYPE, &cursorType, 0, nullptr);
    SQLUINTEGER abilities = 0;
    if (cursorType == SQL_CURSOR_KEYSET_DRIVEN) {
        odbc().SQLGetInfo(m_connection, SQL_KEYSET_CURSOR_ATTRIBUTES1, &abilities, sizeof abilities,
                          nullptr);
    } else if (cursorType == SQL_CURSOR_STATIC) {
        odbc().SQLGetInfo(m_connection, SQL_STATIC_CURSOR_ATTRIBUTES1, &abilities, sizeof abilities,
                          nullptr);
    }
    m_absoluteFetch = (abilities & SQL_CA1_ABSOLUTE) != 0;
}

OdbcSession::Fetch OdbcSession::fetch(std::int32_t number) {
    if (m_columns.empty()) {
        return Fetch::End;
    }
    // number is used only for absolute positioning; SQLFetch ignores it and simply moves to the
    // next row.
    const SQLRETURN result = m_absoluteFetch
                                 ? odbc().SQLFetchScroll(m_statement, SQL_FETCH_ABSOLUTE, number)
                                 : odbc().SQLFetch(m_statement);
    if (SQL_SUCCEEDED(result)) {
        return Fetch::Row;
    }
    if (result == SQL_NO_DATA) {
        return Fetch::End;
    }
    fail(SQL_HANDLE_STMT, m_statement);
    return Fetch::Failed;
}

std::optional<std::string> OdbcSession::value(std::size_t column) {
    std::string text;
    // A 16 KB buffer on the stack. The driver zero-terminates each piece, so a full piece carries
    // 16383 characters of data.
    char piece[kPieceSize];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN result =
            odbc().SQLGetData(m_statement, static_cast<SQLUSMALLINT>(column + 1), SQL_C_CHAR, piece,
                              sizeof piece, &indicator);
        // Only on the first call for this column can this happen, and it then gives an empty
        // string, because the loop returns as soon as it has the last piece.
        if (result == SQL_NO_DATA) {
            return text; // every piece has been read
        }
        if (!SQL_SUCCEEDED(result) || indicator == SQL_NULL_DATA) {
            return std::nullopt;
        }
        // Example: a 20000-character value first reports 20000 (or no total), so 16383 characters
        // are appended; the next call reports 3617, which is below 16384, so those are appended
        // and all 20000 are returned.
        if (indicator != SQL_NO_TOTAL && indicator >= 0 &&
            static_cast<std::size_t>(indicator) < sizeof piece) {
            text.append(piece, static_cast<std::size_t>(indicator));
            return text;
        }
        // A full piece, less its terminating zero; more follows.
        text.append(piece, sizeof piece - 1);
    }
}

// Reads only record 1. A null handle, or a driver with no record to give, clears m_failure, so an
// old diagnostic is never shown for a new failure.
void OdbcSession::fail(short handleType, void* handle) {
    // Five characters of state plus the terminating zero.
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[kMaxMessage + 1] = {};
    SQLSMALLINT messageLength = 0;
    if (handle != nullptr &&
        SQL_SUCCEEDED(odbc().SQLGetDiagRec(handleType, handle, 1, state, &native, message,
                                           sizeof message, &messageLength))) {
        m_failure = OdbcDiagnostic{reinterpret_cast<const char*>(state),
                                   reinterpret_cast<const char*>(message)};
    } else {
        m_failure.reset();
    }
}

void OdbcSession::close() {
    // Order matters: the statement before its connection, disconnect before freeing the
    // connection, and the environment last. Handles exist only after open found the library, so
    // odbc() is reached only then.
    if (m_statement != nullptr) {
        odbc().SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
        m_statement = nullptr;
    }
    if (m_connection != nullptr) {
        if (m_connected) {
            odbc().SQLDisconnect(m_connection);
            m_connected = false;
        }
        odbc().SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
        m_connection = nullptr;
    }
    if (m_environment != nullptr) {
        odbc().SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
        m_environment = nullptr;
    }
    m_columns.clear();
    // Cleared only after the statement is freed, because the statement's bindings point into these
    // buffers.
    m_parameters.clear();
    m_parameterLengths.clear();
}

} // namespace ravelin
