#pragma once

// One statement run through the ODBC driver manager: the environment, connection and statement
// handles, released in reverse order when the session closes or goes. Data sources are the
// names of odbc.ini; a data source text holding "=" is a connection string instead.

#include "objects/data/sql_statement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

// The first diagnostic record of a handle.
struct OdbcDiagnostic {
    std::string state;   // five characters, such as "42601"
    std::string message; // up to 1998 characters
};

struct OdbcColumn {
    std::string name; // up to 199 characters; empty when it cannot be read
    int sqlType = 0;  // the driver's SQL data type code
};

class OdbcSession {
public:
    enum class Fetch { Row, End, Failed };

    OdbcSession() = default;
    ~OdbcSession();
    OdbcSession(const OdbcSession&) = delete;
    OdbcSession& operator=(const OdbcSession&) = delete;

    // Allocates the environment for ODBC 3; false when that fails or the driver manager cannot
    // be loaded (see odbcFailure()); there are no diagnostics then.
    bool open();
    // Connects: a data source name with the user and password (each left out when empty), or a
    // connection string, to which user and password are added as UID and PWD. False after a
    // failure, which failure() then describes.
    bool connect(std::string_view dataSource, std::string_view user, std::string_view password);
    // Executes the statement with its parameters bound as character data and learns its result
    // columns. False after a failure (see failure()).
    bool execute(const SqlStatement& statement);

    // The result columns of the executed statement (none for a statement without a result).
    const std::vector<OdbcColumn>& columns() const { return m_columns; }
    // Moves to row number (counted from 1; rows are asked for in order). Failed leaves a
    // diagnostic in failure().
    Fetch fetch(std::int32_t number);
    // The value of a column of the current row as text, read in pieces so that no length is too
    // long; nullopt for NULL or a value the driver cannot give.
    std::optional<std::string> value(std::size_t column);

    // The diagnostic of the last failure; nullopt when the driver had none to give.
    const std::optional<OdbcDiagnostic>& failure() const { return m_failure; }

    // Frees the statement, disconnects and frees connection and environment; safe to repeat.
    void close();

private:
    void fail(short handleType, void* handle);
    void describeColumns(short count);
    void chooseFetchMode();

    void* m_environment = nullptr;
    void* m_connection = nullptr;
    void* m_statement = nullptr;
    bool m_connected = false;
    bool m_absoluteFetch = false;
    std::vector<OdbcColumn> m_columns;
    std::vector<std::string> m_parameters; // bound: they must live until the statement is freed
    std::vector<long> m_parameterLengths;
    std::optional<OdbcDiagnostic> m_failure;
};

} // namespace ravelin
