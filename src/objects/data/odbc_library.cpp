#include "objects/data/odbc_library.h"

#include "platform/shared_library.h"

namespace ravelin {

namespace {

constexpr const char* kOdbcFile = "libodbc.so.2";

} // namespace

std::optional<OdbcLibrary> openOdbcLibrary(const char* name, std::string& failure) {
    void* handle = openSharedLibrary(name, failure);
    if (handle == nullptr) {
        return std::nullopt;
    }
    OdbcLibrary library;
    const auto find = [&](auto*& function, const char* symbol) {
        return findFunction(handle, name, symbol, function, failure);
    };
    if (find(library.SQLAllocHandle, "SQLAllocHandle") &&
        find(library.SQLFreeHandle, "SQLFreeHandle") &&
        find(library.SQLSetEnvAttr, "SQLSetEnvAttr") &&
        find(library.SQLDriverConnect, "SQLDriverConnect") &&
        find(library.SQLConnect, "SQLConnect") && find(library.SQLDisconnect, "SQLDisconnect") &&
        find(library.SQLSetStmtAttr, "SQLSetStmtAttr") &&
        find(library.SQLGetStmtAttr, "SQLGetStmtAttr") && find(library.SQLGetInfo, "SQLGetInfo") &&
        find(library.SQLBindParameter, "SQLBindParameter") &&
        find(library.SQLExecDirect, "SQLExecDirect") &&
        find(library.SQLNumResultCols, "SQLNumResultCols") &&
        find(library.SQLDescribeCol, "SQLDescribeCol") && find(library.SQLFetch, "SQLFetch") &&
        find(library.SQLFetchScroll, "SQLFetchScroll") && find(library.SQLGetData, "SQLGetData") &&
        find(library.SQLGetDiagRec, "SQLGetDiagRec")) {
        return library;
    }
    return std::nullopt;
}

const OdbcLibrary* odbcLibrary() {
    return openedOnFirstUse<OdbcLibrary, &openOdbcLibrary>(kOdbcFile).get();
}

const std::string& odbcFailure() {
    return openedOnFirstUse<OdbcLibrary, &openOdbcLibrary>(kOdbcFile).failure;
}

} // namespace ravelin
