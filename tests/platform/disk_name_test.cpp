/*
 * Checks DiskName's views of a name on disk. The native bytes are kept unchanged. Where the name
 * is valid UTF-8, matched and shown hold its characters in the code page, with a '?' for each
 * character the code page lacks. Where it is not, matched keeps the bytes and shown puts a '?' per
 * byte. nativeSpan turns character positions into the native bytes they cover.
 */
#include "platform/disk_name.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

TEST(DiskName, ShowsAMarkPerCharacterTheCodePageLacksAndKeepsTheBytes) {
    struct Case {
        const char* native;
        const char* matched;
        const char* shown;
    };
    const Case cases[] = {
        {"plain.txt", "plain.txt", "plain.txt"},
        {"\xC3\xA4\xE2\x82\xAC.txt", "\xE4\x80.txt", "\xE4\x80.txt"}, // a-umlaut, euro sign
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "??.txt", "??.txt"},
        {"Zadania-\xC5\x82\xC3\xB3"
         "d\xC5\xBA",
         "Zadania-?\xF3"
         "d?",
         "Zadania-?\xF3"
         "d?"},
        {"\xF0\x9F\x98\x80", "?", "?"},             // outside the basic plane
        {"\xFF\xFE.txt", "\xFF\xFE.txt", "??.txt"}, // no UTF-8
        {"\xED\xA0\x80", "\xED\xA0\x80", "???"},    // a surrogate is no UTF-8
        {"a\r\nb", "a\r\nb", "a\r\nb"},             // run lines and lists escape line breaks
    };
    for (const Case& c : cases) {
        const DiskName name(c.native);
        // The native bytes are kept exactly as given in every case, whatever the other two forms
        // make of them.
        EXPECT_EQ(name.native(), c.native);
        EXPECT_EQ(name.matched(), c.matched) << c.native;
        EXPECT_EQ(name.shown(), c.shown) << c.native;
    }
}

// Positions count characters with the end excluded: (1, 3) gives the bytes of characters 1 and 2,
// and (2, 2) is empty. Where a name is not UTF-8, positions count bytes.
TEST(DiskName, SpansOfCharactersAreTheirBytesOnDisk) {
    const DiskName utf8("a\xE6\x97\xA5"
                        "b\xCE\xA9");
    EXPECT_EQ(utf8.nativeSpan(1, 3), "\xE6\x97\xA5"
                                     "b");
    EXPECT_EQ(utf8.nativeSpan(3, 4), "\xCE\xA9");
    EXPECT_EQ(utf8.nativeSpan(2, 2), "");
    const DiskName bytes("\xFF\xFEx");
    EXPECT_EQ(bytes.nativeSpan(1, 3), "\xFEx");
}

} // namespace
} // namespace ravelin
