#include "core/password_scramble.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

TEST(PasswordScramble, MatchesAVectorWorkedOutByHand) {
    // Seed 0xD7123ED1, so the first key byte is D1^3E^12^D7 = 0x2A: 's' (0x73) becomes 0x59.
    EXPECT_EQ(scramblePassword("secret"), "\x59\x88\xDE\x2A\x20\xD3");
    EXPECT_EQ(unscramblePassword("\x59\x88\xDE\x2A\x20\xD3"), "secret");
    // A byte equal to its key would become zero, so it stays as it is.
    EXPECT_EQ(scramblePassword("*"), "*");
    EXPECT_EQ(unscramblePassword("*"), "*");
}

TEST(PasswordScramble, DirectionsAreInversesAndNeverProduceZeroBytes) {
    std::string everyByte;
    for (int b = 1; b < 256; ++b) {
        everyByte += static_cast<char>(b);
    }
    const std::string texts[] = {"",
                                 "a",
                                 "Passwort1",
                                 "\xE4\xF6\xFC\xDF",
                                 everyByte,
                                 std::string(300, '*'),
                                 everyByte + everyByte};
    for (const std::string& text : texts) {
        std::string scrambled = scramblePassword(text);
        ASSERT_EQ(scrambled.size(), text.size());
        EXPECT_EQ(scrambled.find('\0'), std::string::npos);
        EXPECT_EQ(unscramblePassword(scrambled), text);
    }
    for (int b = 1; b < 256; ++b) { // every byte in first position, key included
        std::string single(1, static_cast<char>(b));
        EXPECT_EQ(unscramblePassword(scramblePassword(single)), single) << b;
    }
}

TEST(PasswordScramble, StopsAtTheFirstZeroByte) {
    std::string text("ab\0cd", 5);
    std::string scrambled = scramblePassword(text);
    EXPECT_EQ(scrambled.substr(2), text.substr(2));
    EXPECT_EQ(unscramblePassword(scrambled), text);
}

} // namespace
} // namespace ravelin
