#include "cli/run_output.h"

#include "platform/cp1252.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ravelin {

namespace {

// "\u001b" for a control character, as JSON writes it.
std::string escapedControl(unsigned char c) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
    return escaped;
}

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// Whether every byte of text is printable ASCII (0x20 to 0x7E), eight bytes at a time: every run
// line passes its columns through here.
bool isPlainAscii(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        // A byte below 0x20, or one of 0x7F and above (its top bit set once 1 is added).
        const std::uint64_t below = (word - 0x20 * kOnes) & ~word;
        const std::uint64_t above = (word + kOnes) | word;
        if (((below | above) & kHighBits) != 0) {
            return false;
        }
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(),
                       [](char c) { return c >= 0x20 && c < 0x7F; });
}

// A column of Windows-1252 text reaching a terminal, appended to line.
void appendColumn(std::string& line, std::string_view text) {
    // Most columns are plain ASCII, which needs neither escaping nor conversion: a run writes
    // several lines per object started, so this path is worth keeping short.
    if (isPlainAscii(text)) {
        line += text;
        return;
    }
    line += cp1252ToUtf8(terminalUtf8Text(text));
}

} // namespace

// Control characters must not act on a terminal (an ESC would start an escape sequence), so they
// are shown escaped; tabs and line breaks become spaces to keep columns apart. They are the same
// bytes in Windows-1252 and in UTF-8.
std::string terminalUtf8Text(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t' || c == '\n' || c == '\r') {
            shown += ' ';
        } else if (isControl(byte)) {
            shown += escapedControl(byte);
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string terminalText(std::string_view text) {
    std::string shown;
    appendColumn(shown, text);
    return shown;
}

std::string terminalMessage(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            continue;
        }
        if (byte == '\n' || byte == '\t' || !isControl(byte)) {
            shown += text[at];
        } else {
            shown += escapedControl(byte);
        }
    }
    return cp1252ToUtf8(shown);
}

std::string tabSeparatedRunInfo(const RunInfoLine& line) {
    std::string text;
    appendTabSeparatedRunInfo(text, line);
    return text;
}

void appendTabSeparatedRunInfo(std::string& text, const RunInfoLine& line) {
    text.reserve(text.size() + line.time.size() + line.objectName.size() + line.message.size() +
                 line.variables.size() + 3);
    appendColumn(text, line.time);
    text += '\t';
    appendColumn(text, line.objectName);
    text += '\t';
    appendColumn(text, line.message);
    text += '\t';
    appendColumn(text, line.variables);
}

std::string jsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : cp1252ToUtf8(text)) {
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (isControl(static_cast<unsigned char>(c))) {
                json += escapedControl(static_cast<unsigned char>(c));
            } else {
                json += c;
            }
        }
    }
    return json + '"';
}

std::string jsonRunInfo(const RunInfoLine& line) {
    std::string params = "[";
    for (const std::string& param : line.params) {
        params += (params.size() > 1 ? "," : "") + jsonString(param);
    }
    params += ']';
    return "{\"time\":" + jsonString(line.time) + ",\"level\":" + std::to_string(line.level) +
           ",\"object\":" + jsonString(line.objectName) + ",\"key\":" + jsonString(line.key) +
           ",\"params\":" + params + ",\"message\":" + jsonString(line.message) +
           ",\"variables\":" + jsonString(line.variables) + '}';
}

} // namespace ravelin
