#pragma once

// Fetches one document by HTTP or HTTPS GET on a worker thread and hands its body and the parts
// of its address on as result variables. Redirections are followed up to a bound.

#include "core/with_settings.h"
#include "core/worker_action.h"

#include <memory>
#include <string>

namespace ravelin {

struct HttpClient;

struct HttpRequestSettings {
    std::string url{};          // may hold variable references
    std::string timeout = "10"; // seconds, 1 to 100, or a text with a variable reference
    int options = 0;            // kept in the file; no effect
    friend bool operator==(const HttpRequestSettings&, const HttpRequestSettings&) = default;
};

class ACTION_HTTP_REQUEST final : public WithSettings<WorkerAction, HttpRequestSettings> {
public:
    enum PropertyId { kPropUrl = 530, kPropTimeout = 531, kPropOptions = 532 };

    explicit ACTION_HTTP_REQUEST(TASKPOOL& job, const KindInfo& kind);
    ~ACTION_HTTP_REQUEST() override;

    PropertyTable ownProperties() const override;
    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;

protected:
    WorkerBody makeWorkerBody() override;

private:
    // Kept from start to start, so that a connection to the same server is used again.
    std::shared_ptr<HttpClient> m_client;
};

} // namespace ravelin
