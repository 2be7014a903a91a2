/*
 * Copies text byte by byte and turns each C0 control except tab, and DEL, into a printable escape,
 * so the result holds no line break. Bytes from 0x80 up pass unchanged.
 */
#include "platform/control_escape.h"

namespace ravelin {

namespace {

bool isEscaped(unsigned char c) {
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

} // namespace

std::string escapeControls(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (!isEscaped(code)) {
            escaped += c;
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\n') {
            escaped += "\\n";
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            // For example byte 0x01 becomes the four characters \x01, and 0x7F becomes \x7F.
            escaped += "\\x";
            escaped += kHex[code >> 4];
            escaped += kHex[code & 0xF];
        }
    }
    return escaped;
}

} // namespace ravelin
