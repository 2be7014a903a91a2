#include "objects/data/record_fields.h"

#include "core/varlist.h"

#include <cstdio>
#include <string>

namespace ravelin {

void setDateParts(VARLIST& store, std::string_view qualifier, std::string_view name,
                  const DATETIME& value, const DatePartNames& parts) {
    const int numbers[] = {value.year, value.month,  value.day,
                           value.hour, value.minute, value.second};
    std::string variable;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d", numbers[i]);
        variable.assign(name).append(".").append(parts[i]);
        store.setTextOfResult(qualifier, variable, text);
    }
}

} // namespace ravelin
