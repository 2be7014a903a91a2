#pragma once

// The work of the HTTP request action on its worker thread, over libcurl.

#include "objects/net/action_http_request.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace ravelin {

class WorkerContext;

// The parts of an address: "protocol://host:port/path".
struct HttpAddress {
    std::string protocol = "HTTP";
    std::string host;
    int port = 80;
    std::string path = "/";
    friend bool operator==(const HttpAddress&, const HttpAddress&) = default;
};

// Splits text: the protocol before "://" (default "HTTP"), the host up to ":" or "/", the port
// after ":" up to "/" (modulo 65536; default 80, 443 for HTTPS), the rest as the path ("/" when
// empty).
HttpAddress splitHttpAddress(std::string_view text);

// Where a redirection leads from address: an absolute target replaces everything, one beginning
// with "/" replaces the path, any other is appended to the path.
HttpAddress redirectTarget(const HttpAddress& from, std::string_view location);

// The connection cache of one action: a curl handle, used by one worker at a time.
struct HttpClient {
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::mutex busy;
    void* handle = nullptr; // CURL*
};

struct HttpRequestJob {
    HttpRequestSettings settings;
    std::string qualifier;
    bool clearVars = false;
    bool createVars = true;
    std::shared_ptr<HttpClient> client;
};

// The body is held in memory up to this size; a larger one is an error.
inline constexpr std::size_t kMaxHttpBody = 10'000'000;
// Redirections followed in one request.
inline constexpr int kMaxHttpRedirects = 10;

void runHttpRequest(const HttpRequestJob& job, WorkerContext& context);

} // namespace ravelin
