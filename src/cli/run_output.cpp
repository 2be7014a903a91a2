#include "cli/run_output.h"

#include "platform/cp1252.h"

#include <cstdio>

namespace ravelin {

namespace {

std::string column(std::string_view text) {
    std::string utf8 = cp1252ToUtf8(text);
    for (char& c : utf8) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return utf8;
}

} // namespace

std::string tabSeparatedRunInfo(const RunInfoLine& line) {
    return column(line.time) + '\t' + column(line.objectName) + '\t' + column(line.message) + '\t' +
           column(line.variables);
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
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                json += escaped;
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
