/*
 * Runs one HTTP request at a time through a curl multi handle without blocking. start() checks the
 * address and time-out, and begin() either goes straight to transfer() or starts a name lookup on
 * a helper. status() is called again and again by the run: it takes the lookup's answer, drives
 * curl through perform(), and lets complete() judge the outcome. A redirection loops back to
 * begin() with the new address, a status of 200 or 201 writes the result variables through
 * succeed(), and other outcomes log a line through fail(); both end in finish(). Between calls,
 * waitsFor() names the sockets or deadline the run rests on.
 */
#include "objects/net/http_request_run.h"

#include "core/object.h"
#include "core/result_writer.h"
#include "core/run_context.h"
#include "core/run_wait.h"
#include "core/taskpool.h"
#include "core/variable.h"
#include "core/varlist.h"
#include "objects/net/mail_message.h"
#include "objects/net/name_resolution.h"
#include "objects/net/net_connection.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <sys/select.h>

namespace ravelin {

namespace {

// The expanded URL is cut to this many characters, and the expanded time-out text to kMaxTimeout,
// before any check.
constexpr std::size_t kMaxUrl = 1999;
constexpr std::size_t kMaxTimeout = 99;
// How often a transfer is looked at while curl names no socket to wait on (between two of its
// own steps, say); its own timer usually asks for less.
constexpr std::chrono::milliseconds kRestWithoutSocket{100};
// finish() releases a body buffer whose capacity is above this; smaller buffers are kept for the
// next request.
constexpr std::size_t kKeptBodyBuffer = 64 * 1024;

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

// These statuses are followed only when a Location header comes with them; any other status except
// 200 and 201 is reported.
bool isRedirection(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Reads the leading decimal number of text (after blanks); 0 without one.
long leadingNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    long value = 0;
    // from_chars stops at the first non-digit and leaves value at 0 when no number comes first: "
    // 15s" gives 15, "abc" gives 0, and "-5" gives -5, which the range check then rejects.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& received = *static_cast<HttpRequestRun::Received*>(user);
    const std::size_t bytes = size * count;
    // The check comes before appending, so the stored body never passes kMaxHttpBody. Returning
    // fewer bytes than offered makes curl end the transfer, and complete() reports it as too large
    // because of the flag.
    if (received.body.size() + bytes > kMaxHttpBody) {
        received.tooLarge = true;
        return 0; // ends the transfer
    }
    received.body.append(data, bytes);
    return bytes;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& received = *static_cast<HttpRequestRun::Received*>(user);
    const std::string_view line(data, size * count);
    // Each response in a chain of redirections brings its own status line, and every one
    // overwrites the last, so the line kept belongs to the latest response.
    if (line.starts_with("HTTP/")) {
        received.statusLine = withoutLineEnd(line);
    }
    return size * count;
}

std::string addressText(const HttpAddress& address) {
    std::string protocol = address.protocol;
    for (char& c : protocol) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return protocol + "://" + address.host + ":" + std::to_string(address.port) + address.path;
}

bool isNumericHost(const std::string& host) {
    // Large enough for either family; the parsed bytes are not used, only whether parsing
    // succeeded.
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
        // An entry whose address cannot be printed is skipped without a separator.
        if (::inet_ntop(entry->ai_family, raw, numeric, sizeof numeric) == nullptr) {
            continue;
        }
        text += text.empty() ? "" : ",";
        // IPv6 addresses are bracketed so that their colons are not taken for the separators of
        // the resolve entry.
        text += entry->ai_family == AF_INET6 ? "[" + std::string(numeric) + "]" : numeric;
    }
    return text;
}

std::string serverKey(const HttpAddress& address) {
    return address.host + ":" + std::to_string(address.port);
}

} // namespace

HttpAddress splitHttpAddress(std::string_view text) {
    HttpAddress address;
    if (const std::size_t scheme = text.find("://"); scheme != std::string_view::npos) {
        address.protocol = text.substr(0, scheme);
        text.remove_prefix(scheme + 3);
        // The default port follows the scheme only here. An explicit port below still wins, and
        // any other scheme keeps 80.
        if (namesEqual(address.protocol, "HTTPS")) {
            address.port = 443;
        }
    }
    const std::size_t hostEnd = text.find_first_of(":/");
    address.host = text.substr(0, hostEnd);
    text = hostEnd == std::string_view::npos ? std::string_view{} : text.substr(hostEnd);
    if (text.starts_with(':')) {
        const std::size_t portEnd = text.find('/');
        // With no "/" after the port, portEnd is npos, and npos - 1 makes substr take the rest of
        // the text.
        const std::string_view digits = text.substr(1, portEnd - 1);
        unsigned long port = 0;
        // Non-digits leave port 0, which checkRequest() rejects. The modulo wraps ":70000" to 4464
        // and ":65536" to 0.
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
        // From path "/a/x", "/b" gives "/b", while "y" is appended to the whole path and gives
        // "/a/xy".
        to.path = location;
    } else {
        to.path += location;
    }
    return to;
}

HttpRequestRun::HttpRequestRun(const OBJECT& owner) : m_owner(owner) {
    // curl's global setup runs once per process, on the first construction, and its result is
    // kept. If it failed, no run gets handles, and start() reports "no HTTP client".
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK) {
        return;
    }
    m_multi = curl_multi_init();
    m_curl = curl_easy_init();
    if (m_curl == nullptr) {
        return;
    }
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals, since runs share the process with other threads.
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_error);
    // Together with LOW_SPEED_TIME set in start(), less than one byte per second over that many
    // seconds ends the transfer.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_received);
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &m_received);
    // Lets curl itself end a transfer past the limit; onBody still checks every piece it is given.
    curl_easy_setopt(m_curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxHttpBody));
}

HttpRequestRun::~HttpRequestRun() {
    stop();
    curl_easy_cleanup(m_curl);
    curl_multi_cleanup(m_multi);
    // curl_slist_free_all takes a null list, so this also holds when nothing was ever pinned.
    curl_slist_free_all(m_pinnedList);
}

void HttpRequestRun::start(const HttpRequestJob& job, VARLIST& variables) {
    // Any request still under way is dropped first, and nothing is written into the variables it
    // had.
    stop();
    m_job = job;
    m_target = &variables;
    m_redirections = 0;
    // Set before any check so that every early failure leaves Error; succeed() replaces it with
    // Ok.
    variables.setReturnCode(returncode::kError);
    if (m_multi == nullptr || m_curl == nullptr) {
        return fail("HttpFailed", {job.settings.url, "no HTTP client"});
    }
    m_url = variables.expand(job.settings.url).substr(0, kMaxUrl);
    if (!checkRequest()) {
        return finish();
    }
    // The one checked number of seconds bounds both the connection and, below, a stalled transfer.
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, m_seconds);
    // A server that stops sending for the time-out ends the transfer, however long it is.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, m_seconds);
    // The same store of trusted authorities as the mail connections.
    if (const char* authorities = std::getenv("SSL_CERT_FILE")) {
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, authorities);
    }
    begin();
}

bool HttpRequestRun::checkRequest() {
    const std::string timeoutText = m_target->expand(m_job.settings.timeout).substr(0, kMaxTimeout);
    // An action that runs again and again usually asks for the same address each time.
    if (m_url == m_checked.url && timeoutText == m_checked.timeoutText) {
        m_address = m_checked.address;
        m_seconds = m_checked.seconds;
        return true;
    }
    // A URL holding these characters is refused before it is split or handed to curl.
    if (std::ranges::any_of(m_url, [](char c) {
            return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
        })) {
        m_owner.log(3, "HttpFailed", nullptr, {m_url, "the address holds blanks or line breaks"});
        return false;
    }
    m_address = splitHttpAddress(m_url);
    if (m_address.host.find_first_not_of(" \t") == std::string::npos) {
        m_owner.log(3, "NeedServer", nullptr);
        return false;
    }
    if (m_address.port < 1 || m_address.port > 65535) {
        m_owner.log(3, "BadHttpPort", nullptr, {std::to_string(m_address.port), "1", "65535"});
        return false;
    }
    m_seconds = leadingNumber(timeoutText);
    if (m_seconds < 1 || m_seconds > 100) {
        m_owner.log(3, "BadHttpTimeout", nullptr, {timeoutText, "1", "100"});
        return false;
    }
    // Only requests that pass are cached, so a bad request is checked and reported again on every
    // start.
    m_checked = {m_url, timeoutText, m_address, m_seconds};
    return true;
}

void HttpRequestRun::begin() {
    // The protocol is checked here rather than in checkRequest(), so that a redirection to another
    // protocol fails as well.
    if (!namesEqual(m_address.protocol, "HTTP") && !namesEqual(m_address.protocol, "HTTPS")) {
        return fail("HttpFailed",
                    {addressText(m_address), "unsupported protocol " + upper(m_address.protocol)});
    }
    // curl needs no lookup for a numeric address, nor for a server whose addresses it holds.
    if (isNumericHost(m_address.host) || (serverKey(m_address) == m_pinnedServer &&
                                          std::chrono::steady_clock::now() < m_pinnedUntil)) {
        return transfer();
    }
    const RunContext* run = m_owner.job().runContext();
    // The run's wake, when there is one, lets the lookup end the run's rest as soon as its answer
    // arrives.
    m_lookup = std::make_unique<PendingLookup>(m_address.host, m_address.port,
                                               run != nullptr ? run->wake : nullptr);
    // The lookup gets the same number of seconds as the connection.
    m_lookupDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_seconds);
    m_stage = Stage::Resolving;
}

void HttpRequestRun::takeLookup() {
    if (!m_lookup->answered()) {
        // Without an answer the stage stays Resolving until the deadline passes; then the lookup
        // is dropped and the request fails.
        if (std::chrono::steady_clock::now() >= m_lookupDeadline) {
            m_lookup.reset();
            fail("HttpFailed", {addressText(m_address),
                                "the server name cannot be resolved: no answer from the name "
                                "service within " +
                                    std::to_string(m_seconds) + " seconds"});
        }
        return;
    }
    const Resolution resolved = m_lookup->take();
    m_lookup.reset();
    if (!resolved.addresses) {
        return fail("HttpFailed", {addressText(m_address),
                                   "the server name cannot be resolved: " + resolved.failure});
    }
    // pin() reports its own failure, so on false the request has already been finished.
    if (pin(serverKey(m_address), resolved.addresses.get())) {
        transfer();
    }
}

bool HttpRequestRun::pin(const std::string& server, const addrinfo* addresses) {
    const std::string entry = server + ":" + addressesText(addresses);
    curl_slist* list = curl_slist_append(nullptr, entry.c_str());
    if (list == nullptr || curl_easy_setopt(m_curl, CURLOPT_RESOLVE, list) != CURLE_OK) {
        curl_slist_free_all(list);
        fail("HttpFailed", {addressText(m_address), "out of memory"});
        return false;
    }
    // The list handed to curl before is released only now that curl has been given the new one.
    curl_slist_free_all(m_pinnedList);
    m_pinnedList = list;
    m_pinnedServer = server;
    m_pinnedUntil = std::chrono::steady_clock::now() + kHttpAddressLifetime;
    return true;
}

void HttpRequestRun::transfer() {
    // Clears what a previous transfer or redirection step left, so onBody's limit and the status
    // line apply to this response alone.
    m_received.body.clear();
    m_received.statusLine.clear();
    m_received.tooLarge = false;
    m_error[0] = '\0';
    // curl keeps the address from transfer to transfer.
    if (m_targetText.empty() || m_address != m_targetAddress) {
        m_targetText = addressText(m_address);
        curl_easy_setopt(m_curl, CURLOPT_URL, m_targetText.c_str());
        m_targetAddress = m_address;
    }
    if (curl_multi_add_handle(m_multi, m_curl) != CURLM_OK) {
        return fail("HttpFailed", {m_targetText, "no HTTP client"});
    }
    m_added = true;
    m_stage = Stage::Transferring;
}

int HttpRequestRun::status() {
    if (m_stage == Stage::Resolving) {
        takeLookup();
    }
    // A redirection begins the next transfer at once; there are at most kMaxHttpRedirects.
    CURLcode result = CURLE_OK;
    // This is a loop because complete() for a redirection to a numeric or pinned host calls
    // transfer() at once, which sets Transferring again. The next perform() then starts that
    // transfer in the same call. A redirection that needs a lookup moves to Resolving, which ends
    // the loop.
    while (m_stage == Stage::Transferring && perform(result)) {
        complete(result);
    }
    return m_stage == Stage::Idle ? kStatusFinished : kStatusRunning;
}

bool HttpRequestRun::perform(CURLcode& result) {
    int running = 0;
    curl_multi_perform(m_multi, &running);
    bool done = false;
    int left = 0;
    // Every queued message is read; only the DONE message of this handle counts.
    while (const CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_curl) {
            result = message->data.result;
            done = true;
        }
    }
    if (done) {
        // The handle leaves the multi handle once done, so transfer() can add it again for a
        // redirection or the next start.
        curl_multi_remove_handle(m_multi, m_curl);
        m_added = false;
    }
    return done;
}

void HttpRequestRun::complete(CURLcode result) {
    const std::string& target = m_targetText;
    // The flag is checked before the result, because onBody's refusal reaches here as a write
    // error, not as a size error.
    if (m_received.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        return fail("HttpTooLarge", {target, std::to_string(kMaxHttpBody)});
    }
    if (result != CURLE_OK) {
        // curl's detailed message is preferred; the generic text for the code is used when curl
        // wrote none.
        return fail("HttpFailed",
                    {target, m_error[0] != '\0' ? m_error : curl_easy_strerror(result)});
    }
    long status = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    if (status == 200 || status == 201) {
        return succeed();
    }
    struct curl_header* location = nullptr;
    if (!isRedirection(status) ||
        curl_easy_header(m_curl, "Location", 0, CURLH_HEADER, -1, &location) != CURLHE_OK) {
        return fail("HttpStatus", {m_received.statusLine, target});
    }
    // With kMaxHttpRedirects at 10, ten Location headers are followed, and the eleventh is
    // refused.
    if (m_redirections == kMaxHttpRedirects) {
        return fail("HttpTooManyRedirects", {std::to_string(kMaxHttpRedirects), m_url});
    }
    ++m_redirections;
    m_address = redirectTarget(m_address, location->value);
    // An absolute Location can carry an empty host or a port outside the range that checkRequest()
    // enforced for the first address.
    if (m_address.host.empty() || m_address.port < 1 || m_address.port > 65535) {
        return fail("HttpBadRedirect", {location->value, "no server or port"});
    }
    begin();
}

void HttpRequestRun::succeed() {
    // The body is handed on as text, which ends at a zero byte.
    const std::string_view content(m_received.body.c_str());
    ResultWriter results(*m_target, {m_job.qualifier, m_job.clearVars, m_job.createVars},
                         returncode::kOk);
    results.setText("HttpContent", content);
    results.setInteger("HttpSize", static_cast<std::int32_t>(content.size()));
    // Server, protocol and port are those of the last address, after any redirections.
    results.setText("HttpServer", m_address.host);
    results.setText("HttpProtocol", m_address.protocol);
    results.setInteger("HttpPort", m_address.port);
    // HttpUrl is the setting as written, not its expansion or the redirected address.
    results.setText("HttpUrl", m_job.settings.url);
    finish();
}

void HttpRequestRun::fail(std::string_view key, const std::vector<std::string>& params) {
    m_owner.log(3, key, nullptr, params);
    finish();
}

void HttpRequestRun::finish() {
    m_stage = Stage::Idle;
    // Dropped so that nothing writes into variables after the request ended; start() sets it
    // again.
    m_target = nullptr;
    // The buffer of a small page serves the next request; that of a large one goes, so that an
    // action at rest holds no document.
    if (m_received.body.capacity() > kKeptBodyBuffer) {
        // Swapping with an empty string frees the memory, which clear() would keep.
        std::string().swap(m_received.body);
    }
}

bool HttpRequestRun::waitsFor(RunWait& wait) const {
    using namespace std::chrono;
    if (m_stage == Stage::Resolving) {
        // The lookup wakes the run when its answer is there.
        wait.wakeWithin(
            std::max(m_lookupDeadline - steady_clock::now(), steady_clock::duration(0)));
        return true;
    }
    if (m_stage != Stage::Transferring) {
        return false;
    }
    fd_set reading;
    fd_set writing;
    fd_set failing;
    FD_ZERO(&reading);
    FD_ZERO(&writing);
    FD_ZERO(&failing);
    int highest = -1;
    curl_multi_fdset(m_multi, &reading, &writing, &failing, &highest);
    for (int descriptor = 0; descriptor <= highest; ++descriptor) {
        const short events = static_cast<short>((FD_ISSET(descriptor, &reading) ? POLLIN : 0) |
                                                (FD_ISSET(descriptor, &writing) ? POLLOUT : 0) |
                                                (FD_ISSET(descriptor, &failing) ? POLLPRI : 0));
        if (events != 0) {
            wait.watch(descriptor, events);
        }
    }
    long timeout = -1;
    curl_multi_timeout(m_multi, &timeout);
    // curl names no socket beyond the select() limit, nor while it is between steps of its own.
    if (highest < 0 && (timeout < 0 || timeout > kRestWithoutSocket.count())) {
        timeout = kRestWithoutSocket.count();
    }
    // A timeout of -1 means curl has no timer; the run then wakes only on activity of the watched
    // sockets.
    if (timeout >= 0) {
        wait.wakeWithin(milliseconds(timeout));
    }
    return true;
}

void HttpRequestRun::stop() {
    // The handle is removed only while it is in the multi handle, since perform() may already have
    // taken it out.
    if (m_added) {
        curl_multi_remove_handle(m_multi, m_curl);
        m_added = false;
    }
    m_lookup.reset();
    finish();
}

} // namespace ravelin
