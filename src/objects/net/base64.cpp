/*
 * Turns bytes into Base64 text. encodeBase64 encodes a whole buffer in groups of three bytes.
 * Base64Lines feeds pieces of a stream through it and holds a partial group back in m_carry, so
 * padding only appears in finish(). It splits the output into lines by a column count that lasts
 * across calls.
 */
#include "objects/net/base64.h"

namespace ravelin {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void encodeGroup(std::string_view group, std::string& out) {
    const auto byte = [&](std::size_t i) {
        return i < group.size() ? static_cast<unsigned char>(group[i]) : 0U;
    };
    // Missing bytes of a short final group count as zero. For the single byte 0x4D, value is
    // 0x4D0000, which gives "T" and "Q" followed by two "=".
    const unsigned value = (byte(0) << 16) | (byte(1) << 8) | byte(2);
    out += kAlphabet[(value >> 18) & 63];
    out += kAlphabet[(value >> 12) & 63];
    out += group.size() > 1 ? kAlphabet[(value >> 6) & 63] : '=';
    out += group.size() > 2 ? kAlphabet[value & 63] : '=';
}

} // namespace

std::string encodeBase64(std::string_view bytes) {
    std::string out;
    // Four characters for each started group: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        encodeGroup(bytes.substr(i, 3), out);
    }
    return out;
}

std::string Base64Lines::add(std::string_view bytes) {
    std::string out;
    if (!m_carry.empty()) {
        // A carry of one byte needs two more. A following piece of one byte only grows the carry
        // to two, and nothing is emitted yet.
        const std::size_t take = std::min(3 - m_carry.size(), bytes.size());
        m_carry.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (m_carry.size() < 3) {
            return out;
        }
        put(encodeBase64(m_carry), out);
        m_carry.clear();
    }
    const std::size_t whole = bytes.size() / 3 * 3;
    put(encodeBase64(bytes.substr(0, whole)), out);
    m_carry.assign(bytes.substr(whole));
    return out;
}

std::string Base64Lines::finish() {
    std::string out;
    put(encodeBase64(m_carry), out);
    m_carry.clear();
    return out;
}

void Base64Lines::put(std::string_view encoded, std::string& out) {
    out.reserve(out.size() + encoded.size() + encoded.size() / kLineLength * 2 + 2);
    while (!encoded.empty()) {
        // The break is written before the next character rather than after the 76th, so the output
        // never ends with CR LF.
        if (m_column == kLineLength) {
            out += "\r\n";
            m_column = 0;
        }
        const std::size_t take = std::min(kLineLength - m_column, encoded.size());
        out.append(encoded.substr(0, take));
        encoded.remove_prefix(take);
        m_column += take;
    }
}

} // namespace ravelin
