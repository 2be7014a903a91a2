#pragma once

// Fetches one document by HTTP or HTTPS GET and hands its body and the parts of its address on
// as result variables. Redirections are followed up to a bound. The transfer runs on the run's
// own thread without blocking it (see http_request_run.h), so that many requests in a row cost
// no hand-over between threads.

#include "core/object_families.h"
#include "core/with_settings.h"

#include <memory>
#include <string>

namespace ravelin {

class HttpRequestRun;

struct HttpRequestSettings {
    std::string url{};          // may hold variable references
    std::string timeout = "10"; // seconds, 1 to 100, or a text with a variable reference
    int options = 0;            // kept in the file; no effect
    friend bool operator==(const HttpRequestSettings&, const HttpRequestSettings&) = default;
};

class ACTION_HTTP_REQUEST final : public WithSettings<ACTION, HttpRequestSettings> {
public:
    enum PropertyId { kPropUrl = 530, kPropTimeout = 531, kPropOptions = 532 };

    explicit ACTION_HTTP_REQUEST(TASKPOOL& job, const KindInfo& kind);
    ~ACTION_HTTP_REQUEST() override;

    PropertyTable ownProperties() const override;
    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;

    // Ends a request of an earlier run.
    int PrepareRun() override;
    // Checks the settings and begins the request; the results and the return code go into
    // variables when it is over.
    void Start(VARLIST& variables) override;
    // Carries the request on without waiting; running until it is over.
    int Status() override;
    // The request's sockets and timer, or the lookup of its server's name.
    bool waitsFor(RunWait& wait) const override;
    // Ends a request under way at once.
    void EndRun() override;

private:
    // Made at the first start and kept, so that a connection to the same server is used again.
    std::unique_ptr<HttpRequestRun> m_request;
};

} // namespace ravelin
