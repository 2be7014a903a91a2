#pragma once

// Looking a host name up with a bound. The system's resolver has no time-out of its own that a
// caller can set: a name server that does not answer holds getaddrinfo for as long as its
// configuration says (attempts times time-out, easily a minute). The lookup therefore runs on a
// helper thread of its own, and the caller stops waiting after its time-out or on a stop request;
// a lookup left behind finishes on its own thread and frees its result there.

#include <chrono>
#include <functional>
#include <memory>
#include <netdb.h>
#include <stop_token>
#include <string>

namespace ravelin {

struct AddressListFree {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListFree>;

struct Resolution {
    // The addresses for TCP to the port, in the resolver's order; null after a failure.
    AddressList addresses;
    // Why there are none: the resolver's own text, or the time-out's.
    std::string failure;
};

struct NameLookup;

// A lookup under way on a helper thread, for a caller that must not wait for it (the HTTP
// request action on the run's thread). Letting go of it before its answer came abandons the
// lookup: its thread frees the answer and calls nothing any more.
class PendingLookup {
public:
    // Starts looking host and port up. onAnswer is called on the helper thread once the answer
    // is there, unless the lookup was abandoned first; it must return quickly. Without a thread
    // to spare the lookup runs at once, unbounded, and onAnswer is not called.
    PendingLookup(const std::string& host, int port, std::function<void()> onAnswer);
    ~PendingLookup();
    PendingLookup(const PendingLookup&) = delete;
    PendingLookup& operator=(const PendingLookup&) = delete;

    bool answered() const;
    // The answer, once answered(); a second call gets an empty one.
    Resolution take();

private:
    std::shared_ptr<NameLookup> m_lookup;
};

// The TCP addresses of host (a name, or a numeric IPv4 or IPv6 address, which needs no lookup)
// and port. Returns within timeout, or soon after stop is requested, whatever the name service
// does.
Resolution resolveHost(const std::string& host, int port, std::chrono::milliseconds timeout,
                       std::stop_token stop = {});

} // namespace ravelin
