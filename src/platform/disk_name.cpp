/*
 * Builds the one-byte-per-character view that patterns match against, from a file name's bytes. It
 * also keeps each character's byte offset, so a matched range can be mapped back to the exact
 * bytes on disk.
 */
#include "platform/disk_name.h"

#include "platform/cp1252.h"
#include "platform/utf8.h"

namespace ravelin {

namespace {

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string shownName(std::string_view native) {
    return isAscii(native) ? std::string(native) : utf8ToCp1252(native);
}

DiskName::DiskName(std::string native) : m_native(std::move(native)) {
    if (isAscii(m_native)) {
        m_matched = m_native;
        return;
    }
    // For example, UTF-8 "é.txt" (6 bytes) gives matched "\xE9.txt" and offsets 0, 2, 3, 4, 5, 6.
    std::size_t pos = 0;
    while (pos < m_native.size()) {
        const std::size_t start = pos;
        const long cp = decodeUtf8(m_native, pos);
        if (cp < 0) {
            // No UTF-8: the bytes are all there is to match.
            m_matched = m_native;
            m_offsets.clear();
            return;
        }
        const int byte = cp1252ByteOf(static_cast<char32_t>(cp));
        m_matched.push_back(byte < 0 ? kUnshownMark : static_cast<char>(byte));
        m_offsets.push_back(static_cast<std::uint32_t>(start));
    }
    // The closing offset lets nativeSpan end at the last character: to may equal matched().size().
    m_offsets.push_back(static_cast<std::uint32_t>(m_native.size()));
}

std::string_view DiskName::nativeSpan(std::size_t from, std::size_t to) const {
    const std::string_view native(m_native);
    if (m_offsets.empty()) {
        // When the bytes are the same, character and byte indices coincide, so from and to are
        // used directly.
        return native.substr(from, to - from);
    }
    return native.substr(m_offsets[from], m_offsets[to] - m_offsets[from]);
}

} // namespace ravelin
