#pragma once

// The transfers of the HTTP request action, over libcurl's multi interface on the run's own
// thread. Nothing here blocks: the run drives a transfer through status() and, while it waits,
// rests on the transfer's sockets (waitsFor). A name is looked up on a helper thread that wakes
// the run when the answer is there.

#include "objects/net/action_http_request.h"

#include <chrono>
#include <cstddef>
#include <curl/curl.h>
#include <memory>
#include <netdb.h>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

class OBJECT;
class PendingLookup;
class VARLIST;
struct RunWait;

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

// What one start of the action asks for.
struct HttpRequestJob {
    HttpRequestSettings settings;
    std::string qualifier;
    bool clearVars = false;
    bool createVars = true;
};

// The body is held in memory up to this size; a larger one is an error.
inline constexpr std::size_t kMaxHttpBody = 10'000'000;
// How long the addresses of a server's name are used before it is looked up again.
inline constexpr std::chrono::seconds kHttpAddressLifetime{60};
// Redirections followed in one request.
inline constexpr int kMaxHttpRedirects = 10;

// The requests of one action, one at a time. It keeps its curl handles, and with them the
// connection to the last server, from start to start.
class HttpRequestRun {
public:
    // The lines are owner's, and so is the run whose clock and wake-up it uses; owner outlives
    // this.
    explicit HttpRequestRun(const OBJECT& owner);
    ~HttpRequestRun();
    HttpRequestRun(const HttpRequestRun&) = delete;
    HttpRequestRun& operator=(const HttpRequestRun&) = delete;

    // Ends a request still under way, then checks and begins job's. Its return code, results and
    // lines go into variables, which must stay valid until status() reads finished or stop() was
    // called; a request that fails at once leaves the return code Error and its line.
    void start(const HttpRequestJob& job, VARLIST& variables);
    // Carries the request on as far as it can go without waiting: kStatusRunning while it waits
    // for its server or the name service, kStatusFinished once it is over.
    int status();
    // What a running request waits for (see OBJECT::waitsFor); false when none runs.
    bool waitsFor(RunWait& wait) const;
    // Ends the request at once; its store is not touched any more.
    void stop();

    // Filled by libcurl's callbacks.
    struct Received {
        std::string body;
        std::string statusLine;
        bool tooLarge = false;
    };

private:
    enum class Stage { Idle, Resolving, Transferring };

    // Checks m_url and the time-out and splits the address into m_address; false after a
    // failure that has been reported.
    bool checkRequest();
    // Begins the transfer to m_address, by way of a lookup of its name when curl needs one.
    void begin();
    // Takes the answer of the lookup in when it is there, or fails once its time is up.
    void takeLookup();
    // Hands curl the addresses of the server's name for kHttpAddressLifetime; false after a
    // failure that has been reported.
    bool pin(const std::string& server, const addrinfo* addresses);
    void transfer();
    // Drives curl; true once the transfer ended, with its result.
    bool perform(CURLcode& result);
    void complete(CURLcode result);
    void succeed();
    void fail(std::string_view key, const std::vector<std::string>& params);
    void finish();

    const OBJECT& m_owner;
    CURLM* m_multi = nullptr;
    CURL* m_curl = nullptr;
    char m_error[CURL_ERROR_SIZE] = {};
    bool m_added = false;
    Received m_received;

    // curl's own lookup of a name cannot be bounded (a transfer waits for it to end), so the
    // action looks names up itself and hands curl the addresses, kept for one server at a time.
    std::string m_pinnedServer; // "host:port"
    std::chrono::steady_clock::time_point m_pinnedUntil;
    curl_slist* m_pinnedList = nullptr;
    std::unique_ptr<PendingLookup> m_lookup;
    std::chrono::steady_clock::time_point m_lookupDeadline;

    Stage m_stage = Stage::Idle;
    VARLIST* m_target = nullptr;
    HttpRequestJob m_job;
    std::string m_url;
    HttpAddress m_address;
    // The last request that passed its checks, with what they found.
    struct CheckedRequest {
        std::string url;
        std::string timeoutText;
        HttpAddress address;
        long seconds = 0;
    };
    CheckedRequest m_checked;
    // The address curl holds, and its text for the lines of the transfer.
    HttpAddress m_targetAddress;
    std::string m_targetText;
    long m_seconds = 0;
    int m_redirections = 0;
};

} // namespace ravelin
