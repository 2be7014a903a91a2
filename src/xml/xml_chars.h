#pragma once

// The one byte-class table the reader and the writer share.

#include <array>
#include <cstdint>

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

} // namespace ravelin::xmlchars
