/*
 * Writes the six parts of a DATETIME (year, month, day, hour, minute, second) as two-digit Text
 * variables named by qualifier and name, then "." and the part name. They are written either by
 * building each name on every call, or through VariableSlot names that datePartSlots builds once
 * and that are reused for many records.
 */
#include "objects/data/record_fields.h"

#include "core/varlist.h"

#include <charconv>

namespace ravelin {

namespace {

// number as "%02d" writes it.
std::string_view twoDigits(int number, char (&buffer)[16]) {
    // Example: 7 gives "07", 12 gives "12", 123 gives "123" and -3 gives "-3", since only 0 to 9
    // get the leading zero; 16 characters hold any int.
    char* at = buffer;
    if (number >= 0 && number < 10) {
        *at++ = '0';
    }
    at = std::to_chars(at, buffer + sizeof buffer, number).ptr;
    return std::string_view(buffer, static_cast<std::size_t>(at - buffer));
}

// The order must match DatePartNames and the slot order, because both setDateParts index by the
// same i.
std::array<int, 6> partsOf(const DATETIME& value) {
    return {value.year, value.month, value.day, value.hour, value.minute, value.second};
}

} // namespace

void setDateParts(VARLIST& store, std::string_view qualifier, std::string_view name,
                  const DATETIME& value, const DatePartNames& parts) {
    const std::array<int, 6> numbers = partsOf(value);
    // The base name is built once and copied for each part, so each name is base plus part.
    const ResultName base = ResultName(qualifier, name).append(".");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        char text[16];
        store.setText(ResultName(base).append(parts[i]).view(), twoDigits(numbers[i], text));
    }
}

DatePartSlots datePartSlots(std::string_view qualifier, std::string_view name,
                            const DatePartNames& parts) {
    const ResultName base = ResultName(qualifier, name).append(".");
    const auto slot = [&](std::size_t i) {
        return VariableSlot(std::string(ResultName(base).append(parts[i]).view()));
    };
    return {slot(0), slot(1), slot(2), slot(3), slot(4), slot(5)};
}

// slots must come from datePartSlots, so that slot i names the part that partsOf puts at index i.
void setDateParts(VARLIST& store, DatePartSlots& slots, const DATETIME& value) {
    const std::array<int, 6> numbers = partsOf(value);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        char text[16];
        store.setText(slots[i], twoDigits(numbers[i], text));
    }
}

} // namespace ravelin
