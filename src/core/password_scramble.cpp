/*
 * Scrambles and unscrambles password bytes with a key stream. The stream starts from a fixed seed,
 * and after each byte the seed is multiplied by the stored byte. Both directions therefore keep
 * the same seed as long as they see the same stored bytes.
 */
#include "core/password_scramble.h"

#include <cstdint>

namespace ravelin {

namespace {

std::uint32_t initialSeed() {
    std::uint32_t seed = 1;
    for (unsigned char c : std::string_view("Lindenwald")) {
        seed = seed * c + 13;
    }
    while (seed < 100000) {
        seed *= 13;
    }
    return seed;
}

std::uint8_t byteOf(std::uint32_t value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

std::string scramblePassword(std::string_view plain) {
    std::string result(plain);
    std::uint32_t seed = initialSeed();
    for (char& c : result) {
        auto byte = static_cast<std::uint8_t>(c);
        if (byte == 0) {
            break;
        }
        std::uint8_t key = byteOf(seed ^ (seed >> 8) ^ (seed >> 16) ^ (seed >> 24));
        std::uint8_t scrambled = static_cast<std::uint8_t>(byte ^ key);
        // When the byte equals its key the result would be zero, so the byte is stored as it is.
        if (scrambled == 0) {
            scrambled = byte;
        }
        c = static_cast<char>(scrambled);
        seed *= scrambled;
    }
    return result;
}

std::string unscramblePassword(std::string_view scrambled) {
    std::string result(scrambled);
    std::uint32_t seed = initialSeed();
    for (char& c : result) {
        auto byte = static_cast<std::uint8_t>(c);
        if (byte == 0) {
            break;
        }
        std::uint8_t partial =
            static_cast<std::uint8_t>(byte ^ byteOf(seed ^ (seed >> 8) ^ (seed >> 24)));
        std::uint8_t third = byteOf(seed >> 16);
        // partial equals third exactly when the stored byte equals its key, the case
        // scramblePassword left unchanged; otherwise XOR with third completes the key.
        c = static_cast<char>(partial != third ? partial ^ third : byte);
        seed *= byte;
    }
    return result;
}

} // namespace ravelin
