/*
 * Checks the pieces a mail message is built from: sender parsing, header phrases and folded header
 * lines, the Date value, content types taken from a mime.types table, attachment names, and Base64
 * bodies split into lines. Each test calls the functions directly with fixed inputs and compares
 * exact strings.
 */
#include "objects/net/base64.h"
#include "objects/net/mail_message.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace ravelin {

namespace {

// Text without angle brackets is all address. Otherwise the name is everything before '<' as it
// stands, blanks included, and a control byte just before '<' is not kept. The closing '>' may be
// missing, and any text after it is dropped.
TEST(MailMessage, SenderSplitsIntoNameAndAddress) {
    EXPECT_EQ(parseSender("a@example.test").address, "a@example.test");
    const MailAddress named = parseSender("Hans Meier\t <hans@example.test");
    EXPECT_EQ(named.name, "Hans Meier\t ");
    EXPECT_EQ(named.address, "hans@example.test");
    EXPECT_EQ(parseSender("Ops\x01<ops@example.test> trailing").name, "Ops");
    EXPECT_EQ(parseSender("Ops\x01<ops@example.test> trailing").address, "ops@example.test");
}

TEST(MailMessage, HeaderTextsStaySevenBitAndWithinTheLineLimit) {
    struct Case {
        std::string_view name;
        std::string_view in;
        std::string_view out;
    };
    const Case phrases[] = {
        {"plain", "Hans Meier", "Hans Meier"},
        {"specials are quoted", "Meier, \"Hans\"", "\"Meier, \\\"Hans\\\"\""},
        {"umlaut", "M\xFCller Hans ", "=?iso-8859-1?Q?M=FCller_Hans_?="},
        {"specials encoded", "\xE9t\xE9=?_(x)", "=?iso-8859-1?Q?=E9t=E9=3D=3F=5F=28x=29?="},
    };
    for (const Case& c : phrases) {
        EXPECT_EQ(headerPhrase(c.in), c.out) << c.name;
    }
    EXPECT_EQ(headerLine("Subject", "Hi there"), "Subject: Hi there\r\n");
    EXPECT_EQ(headerLine("Subject", ""), "Subject: \r\n");

    // A long subject is folded before a blank; a long non-ASCII one becomes several words.
    const std::string words = [] {
        std::string text;
        for (int i = 0; i < 300; ++i) {
            text += "word ";
        }
        return text + "end";
    }();
    const std::string folded = headerLine("Subject", words);
    for (const std::string& line :
         {folded.substr(0, folded.find("\r\n")), folded.substr(folded.find("\r\n") + 2)}) {
        EXPECT_LE(line.size(), 1000u);
    }
    EXPECT_EQ(folded.find("\r\n"), 998u);
    EXPECT_EQ(folded.substr(1000, 5), " word");
    const std::string encoded = headerLine("Subject", std::string(100, '\xE4'));
    EXPECT_TRUE(encoded.starts_with("Subject: =?iso-8859-1?Q?=E4=E4")) << encoded;
    EXPECT_NE(encoded.find("?=\r\n =?iso-8859-1?Q?=E4"), std::string::npos) << encoded;
    // Searching for the closing '?=' from start + 15 steps over the '?=' formed by the last '?' of
    // '=?iso-8859-1?Q?' and the '=' of the first '=E4'.
    std::size_t start = encoded.find("=?");
    while (start != std::string::npos) {
        const std::size_t end = encoded.find("?=", start + 15) + 2;
        EXPECT_LE(end - start, 75u);
        start = encoded.find("=?", end);
    }
}

// DATETIME holds no weekday, so mailDate works it out. The day is padded with a blank, and an
// offset of -12600 seconds gives -0330.
TEST(MailMessage, DateNamesTheZoneOffset) {
    const DATETIME summer{.day = 7, .month = 7, .year = 2024, .hour = 9, .minute = 5, .second = 3};
    EXPECT_EQ(mailDate(summer, 2 * 3600), "Sun,  7 Jul 2024 09:05:03 +0200");
    EXPECT_EQ(mailDate(summer, 0), "Sun,  7 Jul 2024 09:05:03 +0000");
    EXPECT_EQ(mailDate(summer, -(3 * 3600 + 1800)), "Sun,  7 Jul 2024 09:05:03 -0330");
}

// Extensions match regardless of case and by their last dot; unknown or missing extensions fall
// back to application/octet-stream.
TEST(MailMessage, ContentTypeComesFromTheMimeTable) {
    TemporaryFolder folder;
    const auto table = folder.write("mime.types", "# comment\ntext/plain\ttxt text\n"
                                                  "application/pdf\t\tpdf\n");
    const std::string file = table.string();
    EXPECT_EQ(contentTypeOf("Report.PDF", file.c_str()), "application/pdf");
    EXPECT_EQ(contentTypeOf("a.b.txt", file.c_str()), "text/plain");
    EXPECT_EQ(contentTypeOf("README", file.c_str()), "application/octet-stream");
    EXPECT_EQ(contentTypeOf("x.unknown", file.c_str()), "application/octet-stream");
    EXPECT_EQ(attachmentNameOf("C:\\Daten\\report.pdf"), "report.pdf");
    EXPECT_EQ(attachmentNameOf("/var/log/x.log"), "x.log");
}

TEST(Base64, LinesDoNotDependOnHowTheBytesArrive) {
    EXPECT_EQ(encodeBase64(""), "");
    EXPECT_EQ(encodeBase64("f"), "Zg==");
    EXPECT_EQ(encodeBase64("fo"), "Zm8=");
    EXPECT_EQ(encodeBase64("foobar"), "Zm9vYmFy");
    std::string bytes;
    for (int i = 0; i < 1000; ++i) {
        // 13 shares no factor with 256, so the first 256 bytes take every value once, high bytes
        // included.
        bytes += static_cast<char>(i * 13);
    }
    Base64Lines whole;
    std::string expected = whole.add(bytes);
    expected += whole.finish();
    Base64Lines pieces;
    std::string got;
    // Pieces of 7 bytes cut through the 3-byte groups, and the last piece is 6 bytes long (142 * 7
    // = 994), so the bytes carried between add calls must join correctly.
    for (std::size_t i = 0; i < bytes.size(); i += 7) {
        got += pieces.add(std::string_view(bytes).substr(i, 7));
    }
    got += pieces.finish();
    EXPECT_EQ(got, expected);
    EXPECT_EQ(expected.find("\r\n"), 76u);
    EXPECT_FALSE(expected.ends_with("\r\n"));
}

} // namespace

} // namespace ravelin
