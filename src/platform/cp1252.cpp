/*
 * Converts between Windows-1252 bytes and UTF-8 through one table for the bytes 0x80 to 0x9F;
 * every other byte is its own code point. Bytes the code page leaves undefined map to the C1
 * control of the same number and are mapped back from it, so a byte string survives a trip to
 * UTF-8 and back. Paths are built from, and read back as, these UTF-8 bytes.
 */
#include "platform/cp1252.h"

#include "platform/utf8.h"

#include <array>

namespace ravelin {

namespace {

// Code points of the bytes 0x80 to 0x9F; 0xFFFF marks the undefined ones.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0xFFFF, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFF, 0x017D, 0xFFFF, 0xFFFF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFF, 0x017E, 0x0178};

// Writes one, two or three bytes; only code points below U+10000 reach here, since neither the
// table nor single bytes give larger ones.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

char32_t cp1252CodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

int cp1252ByteOf(char32_t codePoint) {
    // ASCII and 0xA0 to 0xFF have the same number in both encodings.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<int>(codePoint);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        // Excluding U+FFFF keeps the undefined slots from matching. A code point at table position
        // i maps to byte 0x80 + i, so position 5 gives 0x85.
        if (kHighControls[i] == codePoint && codePoint != 0xFFFF) {
            return static_cast<int>(0x80 + i);
        }
    }
    // The remaining C1 controls map to their own number, which undoes cp1252ToUtf8 for an
    // undefined byte: 0x81 becomes U+0081 and then 0x81 again.
    if (codePoint >= 0x80 && codePoint < 0xA0) {
        return static_cast<int>(codePoint);
    }
    return -1;
}

std::string cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
            continue;
        }
        const char32_t cp = cp1252CodePoint(byte);
        // Undefined bytes keep their value as the C1 control of the same number, so that the
        // conversion back restores them.
        appendUtf8(out, cp == 0xFFFF ? char32_t{byte} : cp);
    }
    return out;
}

std::string utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const long cp = decodeUtf8(text, pos);
        // A negative result from decodeUtf8 marks malformed input, which becomes '?' just like an
        // unmappable character; each decoded result adds exactly one byte.
        const int byte = cp < 0 ? -1 : cp1252ByteOf(static_cast<char32_t>(cp));
        out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return out;
}

std::filesystem::path pathFromCp1252(std::string_view text) {
    return std::filesystem::path(cp1252ToUtf8(text));
}

// native() is the byte string of the path here, read as UTF-8.
std::string cp1252FromPath(const std::filesystem::path& path) {
    return utf8ToCp1252(path.native());
}

} // namespace ravelin
