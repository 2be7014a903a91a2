/*
 * Splits a status line at its tabs into the nine ServedJobStatus fields, in column order.
 */
#include "service/service_status.h"

#include <array>

namespace ravelin {

ServedJobStatus parseStatusLine(std::string_view line) {
    ServedJobStatus status;
    const std::array<std::string*, 9> fields{
        &status.name,       &status.state,   &status.lastStart,
        &status.lastEnd,    &status.outcome, &status.returnCodes,
        &status.nextFiring, &status.file,    &status.problem};
    for (std::string* field : fields) {
        const std::size_t tab = line.find('\t');
        const std::string_view text = line.substr(0, tab);
        // "-" leaves the field empty. A line with fewer columns leaves the remaining fields empty,
        // and any text after a ninth tab is dropped.
        if (text != "-") {
            *field = std::string(text);
        }
        if (tab == std::string_view::npos) {
            break;
        }
        line.remove_prefix(tab + 1);
    }
    return status;
}

} // namespace ravelin
