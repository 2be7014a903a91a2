/*
 * Builds the shared byte-class table, ranking each byte so that the header's tests only compare
 * ranks. Any byte not set here, such as control bytes, the double quote and the angle brackets,
 * stays kOther.
 */
#include "xml/xml_chars.h"

#include <string_view>

namespace ravelin::xmlchars {

namespace {

constexpr std::array<std::uint8_t, 256> buildTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table) {
        entry = kOther;
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        table[static_cast<std::size_t>(c)] = kLetter;
        table[static_cast<std::size_t>(c + ('a' - 'A'))] = kLetter;
    }
    table['_'] = kLetter;
    for (int c = '0'; c <= '9'; ++c) {
        table[static_cast<std::size_t>(c)] = kDigit;
    }
    table['-'] = kDigit;
    constexpr std::string_view punctuation = " !#$%()*+,./:;=?@[\\]^{}";
    for (const char c : punctuation) {
        table[static_cast<unsigned char>(c)] = kPunctuation;
    }
    for (std::size_t byte = 0x80; byte <= 0xFF; ++byte) {
        table[byte] = kPunctuation;
    }
    // "&" passes rawInValue but not writtenRawIso; the apostrophe passes neither.
    table['&'] = kAmpersand;
    table['\''] = kApostrophe;
    return table;
}

} // namespace

const std::array<std::uint8_t, 256> kClassOf = buildTable();

} // namespace ravelin::xmlchars
