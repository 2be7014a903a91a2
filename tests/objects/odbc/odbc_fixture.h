#pragma once

// The databases of the ODBC tests, set up once per test program: unixODBC pointed at a driver
// list and data sources of the tests' own (never the host's), an SQLite database file, and a
// PostgreSQL cluster in a temporary folder listening on a free port of 127.0.0.1.

#include "support/server_process.h"
#include "support/temporary_folder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ravelin {

// A PostgreSQL cluster made with initdb, run by an unprivileged user when the tests run as root
// (the server refuses root). Logins over TCP need the password.
class PostgresServer {
public:
    static constexpr const char* kUser = "ravelin";
    static constexpr const char* kPassword = "s3cret!x";

    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // False when the cluster could not be made or started; log() tells why.
    bool running() const { return m_server != nullptr && m_ready; }
    int port() const { return m_port; }
    std::string log() const;

private:
    std::filesystem::path m_folder;
    int m_port = 0;
    std::unique_ptr<ServerProcess> m_server;
    bool m_ready = false;
};

// One database as the tests address it.
struct TestDatabase {
    std::string name;       // for test names
    std::string dataSource; // a data source name of the tests' odbc.ini
    std::string connectionString;
    std::string userId;
    std::string password;
};

class OdbcTestDatabases {
public:
    // The one set of the test program, made on first use.
    static OdbcTestDatabases& instance();

    const TestDatabase& sqlite() const { return m_sqlite; }
    // Null when no PostgreSQL server could be started.
    const TestDatabase* postgres() const { return m_postgresReady ? &m_postgres : nullptr; }
    const PostgresServer& postgresServer() const { return *m_server; }
    const std::filesystem::path& folder() const { return m_folder.path(); }

    // Runs a statement on a database outside the action under test; false on failure.
    static bool execute(const TestDatabase& database, const std::string& statement);

    // The long text of row 2 of the table "items".
    static std::string longNote();

private:
    OdbcTestDatabases();
    void writeDriverList() const;
    void fillItems(const TestDatabase& database, const std::string& integerType);

    TemporaryFolder m_folder;
    std::unique_ptr<PostgresServer> m_server;
    TestDatabase m_sqlite;
    TestDatabase m_postgres;
    bool m_postgresReady = false;
};

} // namespace ravelin
