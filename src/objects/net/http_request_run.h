#pragma once

// The work of the HTTP request action on its worker thread, over libcurl.

#include "objects/net/action_http_request.h"

#include <chrono>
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

// The connection cache of one action: a curl handle, used by one worker at a time. It keeps its
// connection, and the options that are the same for every request, from start to start.
struct HttpClient {
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::mutex busy;
    void* handle = nullptr; // CURL*
    char error[256] = {};   // CURL_ERROR_SIZE: the text of the last failure
    // curl's own lookup of a name cannot be bounded (a transfer waits for it to end), so the
    // action looks names up itself and hands curl the addresses, kept for one server at a time.
    std::string pinnedServer; // "host:port"
    std::chrono::steady_clock::time_point pinnedUntil;
    void* pinnedList = nullptr; // curl_slist* of the CURLOPT_RESOLVE entry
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
// How long the addresses of a server's name are used before it is looked up again.
inline constexpr std::chrono::seconds kHttpAddressLifetime{60};
// Redirections followed in one request.
inline constexpr int kMaxHttpRedirects = 10;

void runHttpRequest(const HttpRequestJob& job, WorkerContext& context);

} // namespace ravelin
