#pragma once

// What the running objects of a run at rest wait for: descriptors becoming ready, and how long
// at most until one of them is to be looked at again. A loop whose step made no progress rests
// in one poll on these together with its own descriptors, so that an object waiting for a
// socket is looked at as soon as the socket is ready, and never by a busy loop.

#include <chrono>
#include <optional>
#include <poll.h>
#include <vector>

namespace ravelin {

struct RunWait {
    // Only descriptor and events are used; the loop owns the polling.
    std::vector<pollfd> descriptors;
    // The shortest time asked for, in real time; none when only a descriptor can end the wait.
    std::optional<std::chrono::nanoseconds> within;

    void watch(int descriptor, short events) { descriptors.push_back({descriptor, events, 0}); }
    void wakeWithin(std::chrono::nanoseconds time) {
        if (!within || time < *within) {
            within = time;
        }
    }
    // rest, shortened to within when that is shorter.
    std::chrono::nanoseconds limit(std::chrono::nanoseconds rest) const {
        return within && *within < rest ? *within : rest;
    }
    void clear() {
        descriptors.clear();
        within.reset();
    }
};

} // namespace ravelin
