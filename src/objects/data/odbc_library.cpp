/*
 * Loads the ODBC driver manager's shared library and fills an OdbcLibrary table with the functions
 * the database action calls. odbcLibrary and odbcFailure both go through openedOnFirstUse with the
 * same opener and file name, so whichever is called first brings on the load, and both then report
 * its one outcome: the table, or the reason it is missing.
 */
#include "objects/data/odbc_library.h"

#include "platform/shared_library.h"

namespace ravelin {

namespace {

constexpr const char* kOdbcFile = "libodbc.so.2";

} // namespace

std::optional<OdbcLibrary> openOdbcLibrary(const char* name, std::string& failure) {
    // The && chain stops at the first function that find cannot resolve, so functions after a
    // missing one are never looked up and one missing function is enough to reject the whole
    // library.
    const auto lookUp = [](OdbcLibrary& library, const auto& find) {
        return find(library.SQLAllocHandle, "SQLAllocHandle") &&
               find(library.SQLFreeHandle, "SQLFreeHandle") &&
               find(library.SQLSetEnvAttr, "SQLSetEnvAttr") &&
               find(library.SQLDriverConnect, "SQLDriverConnect") &&
               find(library.SQLConnect, "SQLConnect") &&
               find(library.SQLDisconnect, "SQLDisconnect") &&
               find(library.SQLSetStmtAttr, "SQLSetStmtAttr") &&
               find(library.SQLGetStmtAttr, "SQLGetStmtAttr") &&
               find(library.SQLGetInfo, "SQLGetInfo") &&
               find(library.SQLBindParameter, "SQLBindParameter") &&
               find(library.SQLExecDirect, "SQLExecDirect") &&
               find(library.SQLNumResultCols, "SQLNumResultCols") &&
               find(library.SQLDescribeCol, "SQLDescribeCol") &&
               find(library.SQLFetch, "SQLFetch") &&
               find(library.SQLFetchScroll, "SQLFetchScroll") &&
               find(library.SQLGetData, "SQLGetData") &&
               find(library.SQLGetDiagRec, "SQLGetDiagRec");
    };
    return openFunctionTable<OdbcLibrary>(name, failure, lookUp);
}

const OdbcLibrary* odbcLibrary() {
    // Null when the load failed; every caller must check before going through the table.
    return openedOnFirstUse<OdbcLibrary, &openOdbcLibrary>(kOdbcFile).get();
}

const std::string& odbcFailure() {
    return openedOnFirstUse<OdbcLibrary, &openOdbcLibrary>(kOdbcFile).failure;
}

} // namespace ravelin
