#pragma once

// The one byte-class table the reader and the writer share.

#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ravelin::xmlchars {

enum Class : std::uint8_t { kLetter, kDigit, kPunctuation, kAmpersand, kApostrophe, kOther };

extern const std::array<std::uint8_t, 256> kClassOf;

inline std::uint8_t classOf(char c) {
    return kClassOf[static_cast<unsigned char>(c)];
}
inline bool startsName(char c) {
    return classOf(c) == kLetter;
}
inline bool continuesName(char c) {
    return classOf(c) <= kDigit;
}
inline bool rawInValue(char c) {
    return classOf(c) <= kAmpersand;
}
inline bool writtenRawIso(char c) {
    return classOf(c) <= kPunctuation;
}
inline bool isSpace(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x01 && byte <= 0x20;
}

// Whether a byte of a value may need decoding: "&" begins a reference, a byte above 0x7F is part
// of a character when the document is UTF-8.
inline bool mayNeedDecoding(char c) {
    return c == '&' || static_cast<unsigned char>(c) >= 0x80;
}

// The first byte from at on that may not stand in a value (rawInValue), or end. plain tells
// whether none of the bytes passed may need decoding, so that the value need not be read again
// to find out. Values make up most of a document's bytes, so sixteen of them are tested at a
// time where the processor can.
inline const char* skipRawInValue(const char* at, const char* end, bool& plain) {
    plain = true;
#if defined(__SSE2__)
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    const auto is = [](__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    while (end - at >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i stop = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
        stop = _mm_or_si128(stop, _mm_or_si128(is(bytes, '"'), is(bytes, '\'')));
        stop = _mm_or_si128(stop, _mm_or_si128(is(bytes, '<'), is(bytes, '>')));
        stop = _mm_or_si128(stop, _mm_or_si128(is(bytes, '`'), is(bytes, '|')));
        stop = _mm_or_si128(stop, _mm_or_si128(is(bytes, '~'), is(bytes, '\x7F')));
        // The top bit of each byte: set for "&" by the comparison, for high bytes by themselves.
        auto marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(is(bytes, '&'), bytes)));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stop)); mask != 0) {
            const int passed = std::countr_zero(mask);
            marks &= (1u << passed) - 1;
            plain = plain && marks == 0;
            return at + passed;
        }
        plain = plain && marks == 0;
        at += 16;
    }
#endif
    while (at < end && rawInValue(*at)) {
        plain = plain && !mayNeedDecoding(*at);
        ++at;
    }
    return at;
}

} // namespace ravelin::xmlchars
