// Variable expansion and the calendar on any input. The input's lines are a text to expand and
// then "name=value" variables; its first bytes also make a date record and a shift in time. The
// sanitizers watch for overflows; the checks below hold for every input.

#include "core/calendar.h"
#include "core/calendar_arithmetic.h"
#include "core/date_text.h"
#include "core/expansion.h"
#include "core/time_units.h"
#include "core/varlist.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace ravelin;

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// Reads a value of type T from the front of input, zero when the input is shorter.
template <typename T>
T take(std::string_view& input) {
    T value{};
    const std::size_t count = std::min(sizeof value, input.size());
    std::memcpy(&value, input.data(), count);
    input.remove_prefix(count);
    return value;
}

void expand(std::string_view input) {
    const std::size_t end = input.find('\n');
    const std::string_view text = input.substr(0, end);
    VARLIST store;
    for (std::size_t at = end; at != std::string_view::npos && at < input.size();) {
        const std::size_t next = input.find('\n', at + 1);
        const std::string_view line = input.substr(at + 1, next - at - 1);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            store.setText(line.substr(0, equals), line.substr(equals + 1));
        }
        at = next;
    }
    const Expansion expanded = expandText(text, store);
    check(expanded.text.size() <= kMaxExpansionSize);
    // Only references change: a text without braces comes back as it is.
    if (text.find('{') == std::string_view::npos) {
        check(expanded.text == text);
    }
    // The shared form is the same text, whether it is a value's own buffer or a new one, within
    // the bound and cut by it. Only texts that begin with a reference can be a value's buffer.
    if (text.starts_with('{')) {
        check(*store.expandShared(text, kMaxExpansionSize) == expanded.text);
        const std::size_t bound = input.size() / 2;
        check(*store.expandShared(text, bound) == store.expand(text, bound));
    }
    expandBytes(text, store, kMaxExpansionSize);
}

void calendar(std::string_view input) {
    DATETIME value;
    value.year = take<std::int32_t>(input);
    value.month = take<std::int32_t>(input);
    value.day = take<std::int32_t>(input);
    value.hour = take<std::int32_t>(input);
    value.minute = take<std::int32_t>(input);
    value.second = take<std::int32_t>(input);
    value.millisecond = take<std::int32_t>(input);
    // Shifts come from counts of time units, which are ints.
    CalendarDelta delta;
    delta.years = take<std::int32_t>(input);
    delta.months = take<std::int32_t>(input);
    delta.days = take<std::int32_t>(input);
    delta.hours = take<std::int32_t>(input);
    delta.minutes = take<std::int32_t>(input);
    delta.seconds = take<std::int32_t>(input);
    const int days = take<std::int32_t>(input);
    const int unit = take<std::uint8_t>(input);

    if (isValidDate(value)) {
        const DATETIME back = dateFromDayNumber(dayNumber(value));
        check(back.year == value.year && back.month == value.month && back.day == value.day);
        if (isValidTime(value)) {
            DATETIME read = value;
            readDateTime(formatDateTime(value), read);
            value.millisecond = 0;
            check(read == value);
        }
    }
    const DATETIME fromNumber = dateFromDayNumber(days);
    check(fromNumber.month >= 1 && fromNumber.month <= 12 && fromNumber.day >= 1 &&
          fromNumber.day <= 31);
    check(weekdayNumber(days) >= 0 && weekdayNumber(days) <= 6);
    addDays(value, days);
    addTimeUnits(value, unit, days);
    const DATETIME shifted = addToDateTime(value, delta);
    dateTimeDifference(value, shifted);
    check(compareDateTimes(shifted, shifted) == 0);
    formatTemplate(input, shifted);
    DATETIME parsed;
    readDateTime(input, parsed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    expand(input);
    calendar(input);
    return 0;
}
