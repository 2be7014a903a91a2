#pragma once

// Variables the data actions write per record, shared by the database and the XML action.

#include "core/clock.h"
#include "core/varlist.h"

#include <array>
#include <string_view>

namespace ravelin {

// The names that follow "name." for year, month, day, hour, minute and second.
using DatePartNames = std::array<std::string_view, 6>;

// Sets the six Text variables "name.<part>" under the qualifier, each formatted "%02d".
void setDateParts(VARLIST& store, std::string_view qualifier, std::string_view name,
                  const DATETIME& value, const DatePartNames& parts);

// The same six variables as slots, for writing the parts of many records.
using DatePartSlots = std::array<VariableSlot, 6>;
DatePartSlots datePartSlots(std::string_view qualifier, std::string_view name,
                            const DatePartNames& parts);
void setDateParts(VARLIST& store, DatePartSlots& slots, const DATETIME& value);

} // namespace ravelin
