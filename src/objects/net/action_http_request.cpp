/*
 * Binds the HTTP action's settings to their stored attributes and hands the transfer itself to one
 * HttpRequestRun per object. That run object is made on the first Start and kept for later starts.
 * PrepareRun and EndRun stop a request still under way before the base class takes its own step.
 * Status reports finished, and waitsFor reports nothing to wait for, as long as no request object
 * exists.
 */
#include "objects/net/action_http_request.h"

#include "core/catalogue.h"
#include "objects/net/http_request_run.h"

namespace ravelin {

namespace {

using S = HttpRequestSettings;
using enum ACTION_HTTP_REQUEST::PropertyId;
using enum PropertyStorage;

// Entries are kept sorted by attribute name; the assertion below refuses to compile an unsorted
// table.
constexpr auto kHttpRequestTable = settingsTable<S>({
    {"options", kPropOptions, Attribute, codec::integer<&S::options>()},
    {"timeout", kPropTimeout, Attribute, codec::text<&S::timeout>(99)},
    {"url", kPropUrl, Attribute, codec::text<&S::url>(1999)},
});
static_assert(isSortedByName(kHttpRequestTable));

} // namespace

ACTION_HTTP_REQUEST::ACTION_HTTP_REQUEST(TASKPOOL& job, const KindInfo& kind)
    : WithSettings(job, kind) {}

// The destructor is defined here, where HttpRequestRun is a complete type, so that the unique_ptr
// can destroy it; the header only declares the class.
ACTION_HTTP_REQUEST::~ACTION_HTTP_REQUEST() = default;

PropertyTable ACTION_HTTP_REQUEST::ownProperties() const {
    return kHttpRequestTable;
}

std::string ACTION_HTTP_REQUEST::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, "HttpContent", DataType::Text);
    declareResultVariable(declarations, "HttpSize", DataType::Integer);
    declareResultVariable(declarations, "HttpServer", DataType::Text);
    declareResultVariable(declarations, "HttpProtocol", DataType::Text);
    declareResultVariable(declarations, "HttpPort", DataType::Integer);
    declareResultVariable(declarations, "HttpUrl", DataType::Text);
    return declarations;
}

std::vector<InfoRow> ACTION_HTTP_REQUEST::FillInfoList(const Catalogue& catalogue) const {
    return infoList(catalogue).text("HttpRequestUrl", settings().url);
}

int ACTION_HTTP_REQUEST::PrepareRun() {
    // Before any Start there is no request object and nothing to stop.
    if (m_request) {
        m_request->stop();
    }
    return WithSettings::PrepareRun();
}

void ACTION_HTTP_REQUEST::Start(VARLIST& variables) {
    WithSettings::Start(variables);
    if (!m_request) {
        m_request = std::make_unique<HttpRequestRun>(*this);
    }
    // The settings and flags are passed at every start, not when the run object is made, so the
    // reused object works with the current ones.
    m_request->start({settings(), qualifier(), clearVars(), createVars()}, variables);
}

int ACTION_HTTP_REQUEST::Status() {
    // Without a request object, which is the case before the first Start, the action counts as
    // finished.
    return m_request ? m_request->status() : kStatusFinished;
}

bool ACTION_HTTP_REQUEST::waitsFor(RunWait& wait) const {
    return m_request && m_request->waitsFor(wait);
}

void ACTION_HTTP_REQUEST::EndRun() {
    if (m_request) {
        m_request->stop();
    }
    WithSettings::EndRun();
}

} // namespace ravelin
