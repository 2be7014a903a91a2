/*
 * Builds the databases the ODBC tests use. PostgresServer picks the newest installed PostgreSQL
 * and makes a cluster with initdb in a folder from mkdtemp. It then starts the server on a free
 * loopback port, run as "nobody" when this process is root. OdbcTestDatabases writes its own
 * odbcinst.ini and odbc.ini, points unixODBC at them through the environment, and creates the same
 * items table in SQLite and, when the server came up, in PostgreSQL. execute opens a new
 * OdbcSession for every statement.
 */
#include "objects/odbc/odbc_fixture.h"

#include "core/varlist.h"
#include "objects/data/odbc_session.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace ravelin {

namespace fs = std::filesystem;

namespace {

// The newest installed server's programs.
fs::path postgresBinaries() {
    std::vector<fs::path> found;
    std::error_code error;
    // The error_code overload means a missing /usr/lib/postgresql gives no entries instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
        if (fs::exists(entry.path() / "bin" / "postgres")) {
            found.push_back(entry.path() / "bin");
        }
    }
    // The folder names are compared as numbers, so "16" sorts after "9", which plain path order
    // would not do.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return std::atoi(a.parent_path().filename().c_str()) <
               std::atoi(b.parent_path().filename().c_str());
    });
    // An empty path tells the constructor that no server is installed.
    return found.empty() ? fs::path() : found.back();
}

// The command run as "nobody" when this process is root, else as it is.
std::vector<std::string> unprivileged(std::vector<std::string> command) {
    if (::geteuid() != 0) {
        return command;
    }
    // setpriv runs the command with the uid and gid of nobody and no supplementary groups.
    std::vector<std::string> wrapped = {"setpriv", "--reuid=nobody", "--regid=nogroup",
                                        "--clear-groups"};
    wrapped.insert(wrapped.end(), command.begin(), command.end());
    return wrapped;
}

void giveToNobody(const fs::path& path) {
    if (::geteuid() != 0) {
        return;
    }
    const passwd* user = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    if (user != nullptr && nogroup != nullptr) {
        [[maybe_unused]] const int ignored = ::chown(path.c_str(), user->pw_uid, nogroup->gr_gid);
    }
}

// Runs a command to its end; its exit status.
int runToEnd(const ServerCommand& command) {
    ServerProcess process(command);
    // At most 1200 waits of 50 ms, about 60 seconds. stop then ends the process if it still runs
    // and gives its exit status.
    for (int waited = 0; waited < 1200 && process.running(); ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return process.stop();
}

} // namespace

PostgresServer::PostgresServer() {
    const fs::path binaries = postgresBinaries();
    char pattern[] = "/tmp/ravelin-pg-XXXXXX";
    // On either failure m_folder stays empty and m_server null, so running() is false and the
    // destructor removes nothing.
    if (binaries.empty() || ::mkdtemp(pattern) == nullptr) {
        return;
    }
    m_folder = pattern;
    // The owner gets all rights and everyone else may only traverse the folder.
    fs::permissions(m_folder,
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    giveToNobody(m_folder);
    const fs::path passwordFile = m_folder / "password";
    // initdb reads the superuser's password from this file. With scram-sha-256 below, TCP logins
    // need it.
    std::ofstream(passwordFile) << kPassword << '\n';
    giveToNobody(passwordFile);
    const int made =
        runToEnd({unprivileged({(binaries / "initdb").string(), "-D", (m_folder / "data").string(),
                                "-U", kUser, "--pwfile", passwordFile.string(), "-A",
                                "scram-sha-256", "-E", "UTF8", "--no-locale", "--no-sync"}),
                  {"LC_ALL=C"},
                  m_folder / "initdb.log",
                  m_folder});
    if (made != 0) {
        return;
    }
    m_port = freeLoopbackPort();
    m_server = std::make_unique<ServerProcess>(ServerCommand{
        unprivileged({(binaries / "postgres").string(), "-D", (m_folder / "data").string(), "-p",
                      std::to_string(m_port), "-k", m_folder.string(), "-c",
                      "listen_addresses=127.0.0.1", "-c", "fsync=off"}),
        {"LC_ALL=C"},
        m_folder / "server.log",
        m_folder});
    // The server counts as ready only once its port accepts connections, waiting up to 60 seconds.
    m_ready = m_server->running() && waitForLoopbackPort(m_port, std::chrono::seconds(60));
}

PostgresServer::~PostgresServer() {
    // The server is stopped first because its data and logs live in the folder removed next.
    m_server.reset();
    if (!m_folder.empty()) {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
}

std::string PostgresServer::log() const {
    std::ostringstream text;
    for (const char* name : {"initdb.log", "server.log"}) {
        text << std::ifstream(m_folder / name).rdbuf();
    }
    return text.str();
}

OdbcTestDatabases& OdbcTestDatabases::instance() {
    // A function-local static: built on the first call and kept until the program exits.
    static OdbcTestDatabases databases;
    return databases;
}

OdbcTestDatabases::OdbcTestDatabases() : m_server(std::make_unique<PostgresServer>()) {
    writeDriverList();
    const std::string sqliteFile = (folder() / "items.db").string();
    const std::string pgServer =
        "Servername=127.0.0.1\nPort=" + std::to_string(m_server->port()) + "\nDatabase=postgres\n";
    m_folder.write("odbc.ini", "[lite]\nDriver=SQLite3\nDatabase=" + sqliteFile +
                                   "\n\n[pg]\nDriver=PostgreSQL\n" + pgServer);
    ::setenv("ODBCSYSINI", folder().c_str(), 1);
    ::setenv("ODBCINI", (folder() / "odbc.ini").c_str(), 1);

    // The SQLite driver needs no user or password, so both are empty.
    m_sqlite = {"SQLite", "lite", "Driver=SQLite3;Database=" + sqliteFile, "", ""};
    m_postgres = {"PostgreSQL", "pg",
                  "Driver=PostgreSQL;Servername=127.0.0.1;Port=" +
                      std::to_string(m_server->port()) + ";Database=postgres",
                  PostgresServer::kUser, PostgresServer::kPassword};
    fillItems(m_sqlite, "INTEGER");
    // PostgreSQL is only filled, and only offered by postgres(), when its server is running.
    m_postgresReady = m_server->running();
    if (m_postgresReady) {
        fillItems(m_postgres, "INTEGER");
    }
}

void OdbcTestDatabases::writeDriverList() const {
    m_folder.write("odbcinst.ini", "[SQLite3]\nDriver=libsqlite3odbc.so\n\n"
                                   "[PostgreSQL]\nDriver=psqlodbca.so\n");
}

std::string OdbcTestDatabases::longNote() {
    std::string note;
    // Appends numbered sentences until the text passes 100000 characters, so it ends just over
    // that length.
    for (int i = 0; note.size() < 100000; ++i) {
        note += "line " + std::to_string(i) + " of a long note. ";
    }
    return note;
}

void OdbcTestDatabases::fillItems(const TestDatabase& database, const std::string& integerType) {
    execute(database, "CREATE TABLE items (id " + integerType +
                          ", name VARCHAR(200), price DECIMAL(10,2), due DATE, "
                          "stamp TIMESTAMP, at TIME, note TEXT)");
    execute(database, "INSERT INTO items VALUES (1, 'Bolt', 12.50, '2024-03-05', "
                      "'2024-03-05 13:45:10', '07:08:09', NULL)");
    execute(database, "INSERT INTO items VALUES (2, 'O''Brien', NULL, NULL, NULL, NULL, '" +
                          longNote() + "')");
    execute(database, "INSERT INTO items VALUES (3, 'Nut', -3.75, '1999-12-31', "
                      "'2000-01-01 00:00:01', '23:59:59', '')");
}

bool OdbcTestDatabases::execute(const TestDatabase& database, const std::string& statement) {
    OdbcSession session;
    // Each step runs only if the one before succeeded. The table setup above ignores the result.
    return session.open() &&
           session.connect(database.connectionString, database.userId, database.password) &&
           session.execute({statement, {}});
}

} // namespace ravelin
