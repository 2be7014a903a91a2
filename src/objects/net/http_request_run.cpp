#include "objects/net/http_request_run.h"

#include "core/result_writer.h"
#include "core/varlist.h"
#include "core/worker_action.h"
#include "objects/net/mail_message.h"
#include "objects/net/name_resolution.h"
#include "objects/net/net_connection.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <curl/curl.h>

namespace ravelin {

namespace {

constexpr std::size_t kMaxUrl = 1999;
constexpr std::size_t kMaxTimeout = 99;

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

bool isRedirection(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Reads the leading decimal number of text (after blanks); 0 without one.
long leadingNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

struct Transfer {
    std::string body;
    std::string statusLine;
    bool tooLarge = false;
    const WorkerContext* context = nullptr;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.body.size() + bytes > kMaxHttpBody) {
        transfer.tooLarge = true;
        return 0; // ends the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        transfer.statusLine = withoutLineEnd(line);
    }
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& transfer = *static_cast<Transfer*>(user);
    return transfer.context->stopRequested() ? 1 : 0;
}

std::string addressText(const HttpAddress& address) {
    std::string protocol = address.protocol;
    for (char& c : protocol) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return protocol + "://" + address.host + ":" + std::to_string(address.port) + address.path;
}

bool isNumericHost(const std::string& host) {
    unsigned char buffer[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
           ::inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

// The addresses of a lookup as curl takes them: "1.2.3.4,[::1]".
std::string addressesText(const addrinfo* list) {
    std::string text;
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        char numeric[INET6_ADDRSTRLEN] = {};
        const void* raw =
            entry->ai_family == AF_INET6
                ? static_cast<const void*>(
                      &reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr)
                : static_cast<const void*>(
                      &reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr);
        if (::inet_ntop(entry->ai_family, raw, numeric, sizeof numeric) == nullptr) {
            continue;
        }
        text += text.empty() ? "" : ",";
        text += entry->ai_family == AF_INET6 ? "[" + std::string(numeric) + "]" : numeric;
    }
    return text;
}

class HttpSession {
public:
    HttpSession(const HttpRequestJob& job, WorkerContext& context, HttpClient& client)
        : m_job(job), m_context(context), m_variables(context.variables()), m_client(client),
          m_curl(static_cast<CURL*>(client.handle)) {}

    void run();

private:
    bool check(const HttpAddress& address, std::string& timeoutText, long& seconds);
    // Looks the server's name up within the time-out and hands its addresses to curl; false
    // after a failure that has been reported.
    bool pinAddresses(const HttpAddress& address, long seconds);
    // One GET; false after a failure that has been reported.
    bool get(const HttpAddress& address, long seconds, Transfer& transfer, long& status);
    void succeed(const HttpAddress& address, const std::string& body);

    const HttpRequestJob& m_job;
    WorkerContext& m_context;
    VARLIST& m_variables;
    HttpClient& m_client;
    CURL* m_curl;
};

bool HttpSession::check(const HttpAddress& address, std::string& timeoutText, long& seconds) {
    if (address.host.find_first_not_of(" \t") == std::string::npos) {
        m_context.log(3, "NeedServer");
        return false;
    }
    if (address.port < 1 || address.port > 65535) {
        m_context.log(3, "BadHttpPort", {std::to_string(address.port), "1", "65535"});
        return false;
    }
    timeoutText = m_variables.expand(m_job.settings.timeout).substr(0, kMaxTimeout);
    seconds = leadingNumber(timeoutText);
    if (seconds < 1 || seconds > 100) {
        m_context.log(3, "BadHttpTimeout", {timeoutText, "1", "100"});
        return false;
    }
    return true;
}

void HttpSession::run() {
    m_variables.setReturnCode(returncode::kError);
    const std::string url = m_variables.expand(m_job.settings.url).substr(0, kMaxUrl);
    HttpAddress address = splitHttpAddress(url);
    std::string timeoutText;
    long seconds = 0;
    if (holdsLineBreak(url) || url.find_first_of(" \t") != std::string::npos) {
        m_context.log(3, "HttpFailed", {url, "the address holds blanks or line breaks"});
        return;
    }
    if (!check(address, timeoutText, seconds)) {
        return;
    }
    for (int redirections = 0;; ++redirections) {
        Transfer transfer;
        long status = 0;
        if (!get(address, seconds, transfer, status)) {
            return;
        }
        if (status == 200 || status == 201) {
            return succeed(address, transfer.body);
        }
        struct curl_header* location = nullptr;
        if (!isRedirection(status) ||
            curl_easy_header(m_curl, "Location", 0, CURLH_HEADER, -1, &location) != CURLHE_OK) {
            m_context.log(3, "HttpStatus", {transfer.statusLine, addressText(address)});
            return;
        }
        if (redirections == kMaxHttpRedirects) {
            m_context.log(3, "HttpTooManyRedirects", {std::to_string(kMaxHttpRedirects), url});
            return;
        }
        address = redirectTarget(address, location->value);
        if (address.host.empty() || address.port < 1 || address.port > 65535) {
            m_context.log(3, "HttpBadRedirect", {location->value, "no server or port"});
            return;
        }
    }
}

bool HttpSession::get(const HttpAddress& address, long seconds, Transfer& transfer, long& status) {
    const std::string protocol = upper(address.protocol);
    if (protocol != "HTTP" && protocol != "HTTPS") {
        m_context.log(3, "HttpFailed", {addressText(address), "unsupported protocol " + protocol});
        return false;
    }
    if (!pinAddresses(address, seconds)) {
        return false;
    }
    transfer.context = &m_context;
    const std::string target = addressText(address);
    m_client.error[0] = '\0';
    // The handle keeps the options that never change (see HttpClient); these change per request.
    curl_easy_setopt(m_curl, CURLOPT_URL, target.c_str());
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, seconds);
    // A server that stops sending for the time-out ends the transfer, however long it is.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, seconds);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, &transfer);
    // The same store of trusted authorities as the mail connections.
    if (const char* authorities = std::getenv("SSL_CERT_FILE")) {
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, authorities);
    }
    const CURLcode result = curl_easy_perform(m_curl);
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        m_context.log(3, "HttpTooLarge", {target, std::to_string(kMaxHttpBody)});
        return false;
    }
    if (result != CURLE_OK) {
        m_context.log(
            3, "HttpFailed",
            {target, m_client.error[0] != '\0' ? m_client.error : curl_easy_strerror(result)});
        return false;
    }
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    return true;
}

bool HttpSession::pinAddresses(const HttpAddress& address, long seconds) {
    // curl needs no lookup for a numeric address.
    if (isNumericHost(address.host)) {
        return true;
    }
    std::string key = address.host + ":" + std::to_string(address.port);
    const auto now = std::chrono::steady_clock::now();
    if (key == m_client.pinnedServer && now < m_client.pinnedUntil) {
        return true;
    }
    const Resolution resolved = resolveHost(address.host, address.port,
                                            std::chrono::seconds(seconds), m_context.stopToken());
    if (!resolved.addresses) {
        m_context.log(
            3, "HttpFailed",
            {addressText(address), "the server name cannot be resolved: " + resolved.failure});
        return false;
    }
    std::string entry = key + ":" + addressesText(resolved.addresses.get());
    curl_slist* list = curl_slist_append(nullptr, entry.c_str());
    if (list == nullptr || curl_easy_setopt(m_curl, CURLOPT_RESOLVE, list) != CURLE_OK) {
        curl_slist_free_all(list);
        m_context.log(3, "HttpFailed", {addressText(address), "out of memory"});
        return false;
    }
    curl_slist_free_all(static_cast<curl_slist*>(m_client.pinnedList));
    m_client.pinnedList = list;
    m_client.pinnedServer = std::move(key);
    m_client.pinnedUntil = now + kHttpAddressLifetime;
    return true;
}

void HttpSession::succeed(const HttpAddress& address, const std::string& body) {
    // The body is handed on as text, which ends at a zero byte.
    const std::string_view content(body.c_str());
    ResultWriter results(m_variables, {m_job.qualifier, m_job.clearVars, m_job.createVars},
                         returncode::kOk);
    results.setText("HttpContent", content);
    results.setInteger("HttpSize", static_cast<std::int32_t>(content.size()));
    results.setText("HttpServer", address.host);
    results.setText("HttpProtocol", address.protocol);
    results.setInteger("HttpPort", address.port);
    results.setText("HttpUrl", m_job.settings.url);
}

} // namespace

HttpAddress splitHttpAddress(std::string_view text) {
    HttpAddress address;
    if (const std::size_t scheme = text.find("://"); scheme != std::string_view::npos) {
        address.protocol = text.substr(0, scheme);
        text.remove_prefix(scheme + 3);
        if (upper(address.protocol) == "HTTPS") {
            address.port = 443;
        }
    }
    const std::size_t hostEnd = text.find_first_of(":/");
    address.host = text.substr(0, hostEnd);
    text = hostEnd == std::string_view::npos ? std::string_view{} : text.substr(hostEnd);
    if (text.starts_with(':')) {
        const std::size_t portEnd = text.find('/');
        const std::string_view digits = text.substr(1, portEnd - 1);
        unsigned long port = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), port);
        address.port = static_cast<int>(port % 65536);
        text = portEnd == std::string_view::npos ? std::string_view{} : text.substr(portEnd);
    }
    address.path = text.empty() ? "/" : std::string(text);
    return address;
}

HttpAddress redirectTarget(const HttpAddress& from, std::string_view location) {
    if (location.find("://") != std::string_view::npos) {
        return splitHttpAddress(location);
    }
    HttpAddress to = from;
    if (location.starts_with('/')) {
        to.path = location;
    } else {
        to.path += location;
    }
    return to;
}

static_assert(sizeof(HttpClient::error) >= CURL_ERROR_SIZE);

HttpClient::HttpClient() {
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK) {
        return;
    }
    CURL* curl = curl_easy_init();
    handle = curl;
    if (curl == nullptr) {
        return;
    }
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxHttpBody));
}

HttpClient::~HttpClient() {
    curl_easy_cleanup(static_cast<CURL*>(handle));
    curl_slist_free_all(static_cast<curl_slist*>(pinnedList));
}

void runHttpRequest(const HttpRequestJob& job, WorkerContext& context) {
    // A worker of an earlier start that did not stop in time may still hold the shared handle;
    // this one then works with a handle of its own.
    std::unique_lock lock(job.client->busy, std::try_to_lock);
    std::unique_ptr<HttpClient> own;
    HttpClient* client = job.client.get();
    if (!lock.owns_lock()) {
        own = std::make_unique<HttpClient>();
        client = own.get();
    }
    if (client->handle == nullptr) {
        context.variables().setReturnCode(returncode::kError);
        context.log(3, "HttpFailed", {job.settings.url, "no HTTP client"});
        return;
    }
    HttpSession(job, context, *client).run();
}

} // namespace ravelin
