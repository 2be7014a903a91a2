#pragma once

// Runs one SQL statement on an ODBC data source and hands the rows of its result on as
// variables, one row per Status call: each column becomes a variable of its name, numbers as
// Integer, dates and times also split into their parts.

#include "core/object_families.h"
#include "core/with_settings.h"
#include "objects/data/odbc_session.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ravelin {

struct OdbcSettings {
    std::string dataSource{}; // a data source name or a connection string; may hold references
    std::string userId{};
    std::string password{};
    std::string statement{}; // may hold references (see sql_statement.h)
    bool multiExecute = false;
    bool stopOnEof = true;
    friend bool operator==(const OdbcSettings&, const OdbcSettings&) = default;
};

class ACTION_ODBC final : public WithSettings<ACTION, OdbcSettings> {
public:
    enum PropertyId {
        kPropDatasource = 500,
        kPropUserId = 501,
        kPropPassword = 502,
        kPropStatement = 503,
        kPropMultiExecute = 504,
        kPropStopOnEof = 505,
    };

    using WithSettings::WithSettings;
    ~ACTION_ODBC() override;

    PropertyTable ownProperties() const override;

    // Closes what a previous run left open.
    int PrepareRun() override;
    // Connects and executes the statement. A failure leaves return code Error and a level-3
    // line (the driver's diagnostic where it gave one) with nothing open.
    void Start(VARLIST& variables) override;
    // After a successful start, one row per call: with MultiExecute, kStatusMulti and return
    // code Ok per row, then OutOfData at the end (finished, or kStatusFinishedStop with
    // StopOnEOF); without it, the first row finishes with Ok. A failing fetch finishes with
    // Error. The connection is closed as soon as the action is finished.
    int Status() override;
    // Closes the statement and the connection.
    void EndRun() override;
    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;

private:
    void fail(VARLIST& store, std::string_view key);
    void failWithDiagnostic(VARLIST& store, const OdbcSession& session);
    void storeRow(VARLIST& store);
    int finish(VARLIST& store, int returnCode, int status);

    std::unique_ptr<OdbcSession> m_session;
    int m_status = kStatusFinished;
    std::int32_t m_recordNr = 0;
};

} // namespace ravelin
