/*
 * Decodes values into Windows-1252 bytes. In both modes each six-byte "&#xHH;" reference becomes
 * the byte it names. In UTF-8 mode each multi-byte sequence is folded into a code point and mapped
 * through the code page. xmlNeedsDecoding lets callers skip the copy, and xmlDecode writes into a
 * caller's buffer. xmlDeclare decodes declaration values with whatever mode is in force when it is
 * called.
 */
#include "xml/xml_decode.h"

#include "platform/cp1252.h"

#include <algorithm>
#include <cstring>

namespace ravelin {

namespace {

// A character that is not a hex digit counts as 0, so "&#xZ1;" yields byte 0x01.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 0;
}

// "&#xHH;" needs six bytes; the 'x' and ';' are not checked, matching what the writer produces
// and nothing stricter.
bool isReference(const char* at, const char* end) {
    return end - at >= 6 && at[1] == '#';
}

char referencedByte(const char* at) {
    // The digits sit at offsets 3 and 4; for example, "&#x41;" gives 4 * 16 + 1 = 0x41.
    return static_cast<char>(hexValue(at[3]) * 16 + hexValue(at[4]));
}

// Maps a decoded code point to its single Windows-1252 byte; characters the code page lacks
// become a space.
char byteOfCodePoint(char32_t cp) {
    if (cp > 0xFFFF) {
        cp &= 0xFFFF;
    }
    const int byte = cp1252ByteOf(cp);
    return byte < 0 ? ' ' : static_cast<char>(byte);
}

std::size_t decodeIso(const char* from, const char* end, char* out) {
    char* start = out;
    while (from < end) {
        // An "&" with fewer than six bytes left is copied as it stands.
        if (*from == '&' && isReference(from, end)) {
            *out++ = referencedByte(from);
            from += 6;
        } else {
            *out++ = *from++;
        }
    }
    return static_cast<std::size_t>(out - start);
}

std::size_t decodeUtf8(const char* from, const char* end, char* out) {
    char* start = out;
    while (from < end) {
        const auto lead = static_cast<unsigned char>(*from);
        if (lead == '&' && isReference(from, end)) {
            *out++ = referencedByte(from);
            from += 6;
            continue;
        }
        if (lead < 0x80) {
            *out++ = *from++;
            continue;
        }
        // The lead byte sets the length: 110xxxxx gives two bytes, 1110xxxx gives three, and
        // anything else gives four with three payload bits. For example, C3 A9 gives (0x03 << 6) |
        // 0x29 = 0xE9.
        int length = 4;
        char32_t cp = lead & 0x07;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
        }
        ++from;
        // Continuation bytes are taken as they come; a sequence cut short by the end of the
        // value uses what is there.
        for (int i = 1; i < length && from < end; ++i, ++from) {
            cp = (cp << 6) | (static_cast<unsigned char>(*from) & 0x3F);
        }
        *out++ = byteOfCodePoint(cp);
    }
    return static_cast<std::size_t>(out - start);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Only a to z are folded to upper case; every other byte must match exactly.
               return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
           });
}

} // namespace

bool xmlNeedsDecoding(std::string_view raw, Encoding encoding) {
    if (raw.empty()) {
        return false;
    }
    if (std::memchr(raw.data(), '&', raw.size()) != nullptr) {
        return true;
    }
    return encoding == EncodingUtf8 && std::any_of(raw.begin(), raw.end(), [](char c) {
               return static_cast<unsigned char>(c) >= 0x80;
           });
}

std::size_t xmlDecode(std::string_view raw, Encoding encoding, char* out) {
    const char* end = raw.data() + raw.size();
    return encoding == EncodingUtf8 ? decodeUtf8(raw.data(), end, out)
                                    : decodeIso(raw.data(), end, out);
}

void xmlDeclare(std::string_view name, std::string_view raw, Encoding& encoding,
                std::string& version) {
    if (name != "version" && name != "encoding") {
        return;
    }
    // A buffer of raw.size() bytes always suffices because decoding never lengthens a value; the
    // resize trims it to what was written.
    std::string value(raw.size(), '\0');
    value.resize(xmlDecode(raw, encoding, value.data()));
    if (name == "version") {
        version = value.substr(0, 19);
    } else {
        // "UTF-8" with a hyphen does not match, so it selects Windows-1252.
        encoding = equalsIgnoringCase(value, "UTF8") ? EncodingUtf8 : EncodingIso;
    }
}

} // namespace ravelin
