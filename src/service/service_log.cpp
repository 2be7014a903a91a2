/*
 * Formats moments in local time and joins lists of texts, for the service's lines and replies.
 */
#include "service/service_log.h"

#include "core/local_time.h"

#include <cstdio>

namespace ravelin {

std::string formatLocalMoment(Instant moment) {
    const DATETIME local = localTimeAt(moment);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.year, local.month,
                  local.day, local.hour, local.minute, local.second);
    return text;
}

std::string joinTexts(const std::vector<std::string>& texts, std::string_view separator) {
    std::string joined;
    for (const std::string& text : texts) {
        // The separator goes in only after a non-empty result, so {"", "Ok"} joins to "Ok" while
        // {"Ok", ""} gives "Ok,".
        if (!joined.empty()) {
            joined += separator;
        }
        joined += text;
    }
    return joined;
}

} // namespace ravelin
