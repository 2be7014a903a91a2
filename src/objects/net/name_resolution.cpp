#include "objects/net/name_resolution.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace ravelin {

namespace {

// What the waiting caller and the lookup's thread share; whichever lets go last frees it.
struct Lookup {
    Lookup(std::string h, std::string s) : host(std::move(h)), service(std::move(s)) {}
    const std::string host;
    const std::string service;
    std::mutex mutex;
    std::condition_variable_any finishedChanged;
    bool finished = false;
    // The caller stopped waiting: the result is the thread's to free.
    bool abandoned = false;
    int status = 0;
    addrinfo* found = nullptr;
};

int lookUp(const std::string& host, const std::string& service, int flags, addrinfo** found) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | flags;
    return ::getaddrinfo(host.c_str(), service.c_str(), &hints, found);
}

void runLookup(const std::shared_ptr<Lookup>& lookup) {
    addrinfo* found = nullptr;
    const int status = lookUp(lookup->host, lookup->service, 0, &found);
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
}

Resolution resultOf(int status, addrinfo* found) {
    if (status != 0) {
        return {nullptr, ::gai_strerror(status)};
    }
    return {AddressList(found), {}};
}

} // namespace

Resolution resolveHost(const std::string& host, int port, std::chrono::milliseconds timeout,
                       std::stop_token stop) {
    const std::string service = std::to_string(port);
    addrinfo* found = nullptr;
    // A numeric address is converted at once, without asking any name service.
    if (const int status = lookUp(host, service, AI_NUMERICHOST, &found); status == 0) {
        return resultOf(status, found);
    }
    auto lookup = std::make_shared<Lookup>(host, service);
    try {
        std::thread([lookup] { runLookup(lookup); }).detach();
    } catch (const std::system_error&) {
        // Without a thread to spare, a lookup without a bound beats none at all.
        const int status = lookUp(host, service, 0, &found);
        return resultOf(status, found);
    }
    std::unique_lock lock(lookup->mutex);
    const bool finished =
        lookup->finishedChanged.wait_for(lock, stop, timeout, [&] { return lookup->finished; });
    if (!finished) {
        lookup->abandoned = true;
        if (stop.stop_requested()) {
            return {nullptr, "the lookup was stopped"};
        }
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
        return {nullptr, "no answer from the name service within " +
                             std::to_string(seconds.count()) + " seconds"};
    }
    return resultOf(lookup->status, lookup->found);
}

} // namespace ravelin
