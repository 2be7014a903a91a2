#include "core/clock.h"

#include <ctime>

namespace ravelin {

DATETIME SystemClock::localNow() const {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &parts) == nullptr) {
        return DATETIME{};
    }
    return DATETIME{parts.tm_mday,
                    parts.tm_mon + 1,
                    parts.tm_year + 1900,
                    parts.tm_hour,
                    parts.tm_min,
                    parts.tm_sec,
                    0};
}

} // namespace ravelin
