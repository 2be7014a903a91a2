#pragma once

// The ODBC driver manager (unixODBC), opened the first time a database action connects: a job
// without one never needs it, and loading it with its own dependency cost every start of the
// command-line runner about 0.4 ms.

#include <optional>
#include <sql.h>
#include <sqlext.h>
#include <string>

namespace ravelin {

// The functions the database action calls, by their own names.
struct OdbcLibrary {
    decltype(&::SQLAllocHandle) SQLAllocHandle = nullptr;
    decltype(&::SQLFreeHandle) SQLFreeHandle = nullptr;
    decltype(&::SQLSetEnvAttr) SQLSetEnvAttr = nullptr;
    decltype(&::SQLDriverConnect) SQLDriverConnect = nullptr;
    decltype(&::SQLConnect) SQLConnect = nullptr;
    decltype(&::SQLDisconnect) SQLDisconnect = nullptr;
    decltype(&::SQLSetStmtAttr) SQLSetStmtAttr = nullptr;
    decltype(&::SQLGetStmtAttr) SQLGetStmtAttr = nullptr;
    decltype(&::SQLGetInfo) SQLGetInfo = nullptr;
    decltype(&::SQLBindParameter) SQLBindParameter = nullptr;
    decltype(&::SQLExecDirect) SQLExecDirect = nullptr;
    decltype(&::SQLNumResultCols) SQLNumResultCols = nullptr;
    decltype(&::SQLDescribeCol) SQLDescribeCol = nullptr;
    decltype(&::SQLFetch) SQLFetch = nullptr;
    decltype(&::SQLFetchScroll) SQLFetchScroll = nullptr;
    decltype(&::SQLGetData) SQLGetData = nullptr;
    decltype(&::SQLGetDiagRec) SQLGetDiagRec = nullptr;
};

// Opens the library file name and looks up every function; nothing, with the reason in failure,
// when the file cannot be opened or lacks one of them.
std::optional<OdbcLibrary> openOdbcLibrary(const char* name, std::string& failure);

// The machine's driver manager, opened on the first call; null when it cannot be (see
// odbcFailure).
const OdbcLibrary* odbcLibrary();
// Why odbcLibrary() gives null; empty otherwise.
const std::string& odbcFailure();

} // namespace ravelin
