#include "objects/data/record_fields.h"

#include "core/varlist.h"

#include <charconv>

namespace ravelin {

namespace {

// number as "%02d" writes it.
std::string_view twoDigits(int number, char (&buffer)[16]) {
    char* at = buffer;
    if (number >= 0 && number < 10) {
        *at++ = '0';
    }
    at = std::to_chars(at, buffer + sizeof buffer, number).ptr;
    return std::string_view(buffer, static_cast<std::size_t>(at - buffer));
}

} // namespace

void setDateParts(VARLIST& store, std::string_view qualifier, std::string_view name,
                  const DATETIME& value, const DatePartNames& parts) {
    const int numbers[] = {value.year, value.month,  value.day,
                           value.hour, value.minute, value.second};
    const ResultName base = ResultName(qualifier, name).append(".");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        char text[16];
        store.setText(ResultName(base).append(parts[i]).view(), twoDigits(numbers[i], text));
    }
}

} // namespace ravelin
