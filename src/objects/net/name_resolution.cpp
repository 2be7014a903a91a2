/*
 * Runs getaddrinfo on a detached thread so that a caller can stop waiting for it. The caller and
 * the thread share one NameLookup through a shared_ptr, and its mutex guards finished, abandoned,
 * status and the found list. The thread stores its answer, marks it finished and signals, unless
 * the caller has already set abandoned, in which case the thread frees the list itself.
 * PendingLookup polls with answered() and hands the list over with take(), while resolveHost waits
 * on the condition variable until its time-out or a stop request. Whichever side comes last frees
 * the list, and which side that is gets decided under the mutex.
 */
#include "objects/net/name_resolution.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace ravelin {

// What the waiting caller and the lookup's thread share; whichever lets go last frees it.
struct NameLookup {
    NameLookup(std::string h, std::string s, std::function<void()> answer = {})
        : host(std::move(h)), service(std::move(s)), onAnswer(std::move(answer)) {}
    const std::string host;
    const std::string service;
    std::mutex mutex;
    // This is the _any variant because only it has a wait_for that also wakes on a stop_token.
    std::condition_variable_any finishedChanged;
    std::function<void()> onAnswer;
    bool finished = false;
    // The caller stopped waiting: the result is the thread's to free.
    bool abandoned = false;
    int status = 0;
    // It stays owned here until take() or resolveHost moves it out with std::exchange, or the
    // destructor or the thread frees it.
    addrinfo* found = nullptr;
};

namespace {

int lookUp(const std::string& host, const std::string& service, int flags, addrinfo** found) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV fits because service is always a decimal port from std::to_string, so no
    // services database is consulted.
    hints.ai_flags = AI_NUMERICSERV | flags;
    return ::getaddrinfo(host.c_str(), service.c_str(), &hints, found);
}

void runLookup(const std::shared_ptr<NameLookup>& lookup) {
    addrinfo* found = nullptr;
    const int status = lookUp(lookup->host, lookup->service, 0, &found);
    // The lock is taken only after the slow getaddrinfo, so a caller is never blocked by the
    // lookup itself.
    const std::lock_guard lock(lookup->mutex);
    if (lookup->abandoned) {
        if (status == 0) {
            ::freeaddrinfo(found);
        }
        return;
    }
    lookup->status = status;
    lookup->found = status == 0 ? found : nullptr;
    lookup->finished = true;
    lookup->finishedChanged.notify_all();
    // Under the lock, so that a caller that abandons the lookup is never called after.
    if (lookup->onAnswer) {
        lookup->onAnswer();
    }
}

// Starts the lookup's thread; false when there is none to spare.
bool startThread(const std::shared_ptr<NameLookup>& lookup) {
    try {
        // The lambda holds its own copy of the shared_ptr, so the NameLookup outlives a caller
        // that has already gone.
        std::thread([lookup] { runLookup(lookup); }).detach();
        return true;
    } catch (const std::system_error&) {
        // std::thread reports a thread that cannot be started with std::system_error.
        return false;
    }
}

Resolution resultOf(int status, addrinfo* found) {
    if (status != 0) {
        return {nullptr, ::gai_strerror(status)};
    }
    return {AddressList(found), {}};
}

} // namespace

PendingLookup::PendingLookup(const std::string& host, int port, std::function<void()> onAnswer)
    : m_lookup(std::make_shared<NameLookup>(host, std::to_string(port), std::move(onAnswer))) {
    if (!startThread(m_lookup)) {
        // Without a thread to spare, a lookup without a bound beats none at all.
        m_lookup->status = lookUp(m_lookup->host, m_lookup->service, 0, &m_lookup->found);
        // There is no thread here, so these fields are written without the lock.
        m_lookup->finished = true;
    }
}

PendingLookup::~PendingLookup() {
    const std::lock_guard lock(m_lookup->mutex);
    // An unfinished lookup is left to its thread, which sees abandoned and frees whatever it
    // finds.
    if (!m_lookup->finished) {
        m_lookup->abandoned = true;
    } else if (m_lookup->found != nullptr) {
        ::freeaddrinfo(std::exchange(m_lookup->found, nullptr));
    }
}

bool PendingLookup::answered() const {
    const std::lock_guard lock(m_lookup->mutex);
    return m_lookup->finished;
}

Resolution PendingLookup::take() {
    const std::lock_guard lock(m_lookup->mutex);
    if (!m_lookup->finished) {
        return {nullptr, "the lookup has not ended"};
    }
    // After a success, a second call gets a null list and an empty failure; after a failure, it
    // gets the same failure text again.
    return resultOf(m_lookup->status, std::exchange(m_lookup->found, nullptr));
}

Resolution resolveHost(const std::string& host, int port, std::chrono::milliseconds timeout,
                       std::stop_token stop) {
    // With AI_NUMERICHOST, getaddrinfo fails at once for a name instead of querying, and the name
    // then goes to the thread.
    const std::string service = std::to_string(port);
    addrinfo* found = nullptr;
    // A numeric address is converted at once, without asking any name service.
    if (const int status = lookUp(host, service, AI_NUMERICHOST, &found); status == 0) {
        return resultOf(status, found);
    }
    auto lookup = std::make_shared<NameLookup>(host, service);
    if (!startThread(lookup)) {
        const int status = lookUp(host, service, 0, &found);
        return resultOf(status, found);
    }
    std::unique_lock lock(lookup->mutex);
    // This returns the predicate's value, so false means the time-out passed or a stop was
    // requested.
    const bool finished =
        lookup->finishedChanged.wait_for(lock, stop, timeout, [&] { return lookup->finished; });
    if (!finished) {
        // This is set while the lock is still held, so the thread sees it before it could store
        // anything.
        lookup->abandoned = true;
        if (stop.stop_requested()) {
            return {nullptr, "the lookup was stopped"};
        }
        // duration_cast truncates, so a time-out of 2500 ms is reported as "2 seconds".
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
        return {nullptr, "no answer from the name service within " +
                             std::to_string(seconds.count()) + " seconds"};
    }
    return resultOf(lookup->status, std::exchange(lookup->found, nullptr));
}

} // namespace ravelin
