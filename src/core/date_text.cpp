/*
 * Converts between DATETIME records and their job-file text forms. Output uses fixed printf
 * layouts through printed, input uses one NumberReader per call, so readDateTime takes the time
 * fields exactly where the date fields stopped. formatTemplate scans the text for bracketed names
 * and lets placeholderText format each one. Weekday sets turn into name lists and back through
 * kWeekdayNames, whose order fixes the order of the names in a written list.
 */
#include "core/date_text.h"

#include "core/property_table.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace ravelin {

namespace {

template <typename... Args>
std::string printed(const char* format, Args... args) {
    char buffer[96];
    const int length = std::snprintf(buffer, sizeof buffer, format, args...);
    // A negative snprintf result (an encoding error) or empty output gives an empty string.
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string{};
}

// Reads the integers of a date or time text one after the other.
class NumberReader {
public:
    explicit NumberReader(std::string_view text) : m_text(text) {}

    // Reads an optional '-', then digits, then drops one character of any kind, so the dash
    // between date fields is never taken as a sign. For example, "2024-05-07" gives 2024, 5 and 7
    // on three calls, and a fourth call at the end gives 0.
    int next() {
        bool negative = false;
        if (m_pos < m_text.size() && m_text[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        std::int64_t value = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            // Once value passes the int32 maximum, further digits are still consumed but ignored,
            // so value cannot overflow and the result saturates below.
            if (value <= std::numeric_limits<std::int32_t>::max()) {
                value = value * 10 + (m_text[m_pos] - '0');
            }
            ++m_pos;
        }
        if (m_pos < m_text.size()) {
            ++m_pos; // the separator
        }
        value = negative ? -value : value;
        if (value > std::numeric_limits<std::int32_t>::max()) {
            return std::numeric_limits<std::int32_t>::max();
        }
        if (value < std::numeric_limits<std::int32_t>::min()) {
            return std::numeric_limits<std::int32_t>::min();
        }
        return static_cast<int>(value);
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

void readDateFields(NumberReader& reader, DATETIME& target) {
    target.year = reader.next();
    target.month = reader.next();
    target.day = reader.next();
}

void readTimeFields(NumberReader& reader, DATETIME& target) {
    target.hour = reader.next();
    target.minute = reader.next();
    target.second = reader.next();
    // The text never carries milliseconds, so a leftover value in target is cleared instead of
    // kept.
    target.millisecond = 0;
}

// The replacement of a placeholder name, or false for a name that is none.
bool placeholderText(std::string_view name, const DATETIME& value, std::string& out) {
    // Hours 0 and 12 show as 12 and 13 shows as 1; hour 12 already counts as "pm".
    const int hour12 = value.hour % 12 == 0 ? 12 : value.hour % 12;
    const bool morning = value.hour < 12;
    if (name == "dd") {
        out = printed("%02d", value.day);
    } else if (name == "d") {
        out = printed("%d", value.day);
    } else if (name == "MM") {
        out = printed("%02d", value.month);
    } else if (name == "M") {
        out = printed("%d", value.month);
    } else if (name == "yy") {
        out = printed("%02d", value.year % 100);
    } else if (name == "yyyy") {
        out = printed("%04d", value.year);
    } else if (name == "HH") {
        out = printed("%02d", value.hour);
    } else if (name == "hh") {
        out = printed("%02d", hour12);
    } else if (name == "mm") {
        out = printed("%02d", value.minute);
    } else if (name == "ss") {
        out = printed("%02d", value.second);
    } else if (name == "pm") {
        out = morning ? "am" : "pm";
    } else if (name == "PM") {
        out = morning ? "AM" : "PM";
    } else {
        return false;
    }
    return true;
}

// Sorted by name: the order in which lists are written.
struct WeekdayName {
    std::string_view name;
    int bit;
};
// The bits run Monday 1 to Sunday 64, but the entries are alphabetical, so bits 17 (Friday 16 plus
// Monday 1) write as "Friday,Monday".
constexpr std::array<WeekdayName, 7> kWeekdayNames{{
    {"Friday", 16},
    {"Monday", 1},
    {"Saturday", 32},
    {"Sunday", 64},
    {"Thursday", 8},
    {"Tuesday", 2},
    {"Wednesday", 4},
}};

} // namespace

std::string formatDate(const DATETIME& value) {
    return printed("%04d-%02d-%02d", value.year, value.month, value.day);
}

std::string formatTime(const DATETIME& value) {
    return printed("%02d:%02d:%02d", value.hour, value.minute, value.second);
}

std::string formatDateTime(const DATETIME& value) {
    return formatDate(value) + ' ' + formatTime(value);
}

void readDate(std::string_view text, DATETIME& target) {
    NumberReader reader(text);
    readDateFields(reader, target);
}

void readTime(std::string_view text, DATETIME& target) {
    NumberReader reader(text);
    readTimeFields(reader, target);
}

void readDateTime(std::string_view text, DATETIME& target) {
    NumberReader reader(text);
    readDateFields(reader, target);
    readTimeFields(reader, target);
}

// For example, "<dd>.<MM>.<yyyy>" with day 7, month 5 and year 2024 gives "07.05.2024".
std::string formatTemplate(std::string_view text, const DATETIME& value) {
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('<', pos);
        // The '>' is searched only after the '<', and with either one missing the rest is copied
        // as it stands.
        const std::size_t close = open == std::string_view::npos ? open : text.find('>', open + 1);
        if (close == std::string_view::npos) {
            result.append(text.substr(pos));
            break;
        }
        result.append(text.substr(pos, open - pos));
        const std::string_view name = text.substr(open + 1, close - open - 1);
        if (name.empty()) {
            result.append(text.substr(close + 1));
            break;
        }
        std::string replacement;
        if (placeholderText(name, value, replacement)) {
            result.append(replacement);
        } else {
            // The whole bracket is kept, so "<a<dd>" stays unchanged: its name is "a<dd", and the
            // inner placeholder is never seen.
            result.append(text.substr(open, close - open + 1));
        }
        pos = close + 1;
    }
    return result;
}

std::string formatWeekdayList(int weekdayBits) {
    std::string result;
    for (const WeekdayName& entry : kWeekdayNames) {
        if ((weekdayBits & entry.bit) != 0) {
            if (!result.empty()) {
                result += ',';
            }
            result.append(entry.name);
        }
    }
    return result;
}

int parseWeekdayList(std::string_view text) {
    int bits = 0;
    std::size_t pos = 0;
    // The loop also visits the empty name after a trailing comma, and an empty text visits one
    // empty name; empty names and names with surrounding spaces match no entry. A repeated name
    // sets the same bit again.
    while (pos <= text.size()) {
        std::size_t comma = text.find(',', pos);
        if (comma == std::string_view::npos) {
            comma = text.size();
        }
        const std::string_view name = text.substr(pos, comma - pos);
        for (const WeekdayName& entry : kWeekdayNames) {
            if (equalsNoCase(name, entry.name)) {
                bits |= entry.bit;
            }
        }
        pos = comma + 1;
    }
    return bits;
}

} // namespace ravelin
