/*
 * Tests ParseText on the document format: what it accepts, which status and position each error
 * gets, and that XmlRecords stops at the same place. Further tests cover encoding selection, the
 * one character reference form that is decoded, text next to children, deep nesting, input cut at
 * a NUL byte and search in document order.
 */
#include "xml/xml_document.h"
#include "xml/xml_records.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

XmlResult parse(XmlCtlDocument& doc, std::string_view text) {
    return doc.ParseText(text);
}

TEST(XmlParse, ReadsElementsAttributesAndText) {
    XmlCtlDocument doc;
    const XmlResult result = parse(doc, "<?xml version=\"1.0\"?>\n"
                                        "<ROOT A=\"1\" B=\"x y\">\n"
                                        "  <CHILD>  two spaces  </CHILD>\n"
                                        "  <EMPTY/>\n"
                                        "</ROOT>\n");
    ASSERT_TRUE(result.ok()) << result.status;
    // A successful parse reports line and column 0.
    EXPECT_EQ(result.line, 0);
    EXPECT_EQ(result.column, 0);
    const XmlCtlElement& root = doc.Root();
    EXPECT_EQ(root.name(), "ROOT");
    EXPECT_EQ(root.AttrInt("A", 7), 1);
    EXPECT_EQ(root.AttrText("B"), "x y");
    EXPECT_EQ(root.AttrInt("Missing", 7), 7);
    EXPECT_EQ(root.childCount(), 2u);
    const XmlCtlElement* child = root.FindChild("CHILD");
    ASSERT_NE(child, nullptr);
    // As expected here, leading spaces of text are dropped and trailing ones kept.
    EXPECT_EQ(child->text(), "two spaces  ");
    EXPECT_FALSE(root.FindChild("EMPTY")->hasText());
    EXPECT_EQ(doc.version(), "1.0");
}

struct ParseErrorCase {
    const char* text;
    int status;
};

class XmlParseError : public ::testing::TestWithParam<ParseErrorCase> {};

// Each case goes through both the document parser and the record walker, which must agree on
// status, line and column.
TEST_P(XmlParseError, StopsWithTheRightStatus) {
    XmlCtlDocument doc;
    const XmlResult result = parse(doc, GetParam().text);
    EXPECT_EQ(result.status, GetParam().status) << GetParam().text;
    // Walking records checks the same things and stops at the same place.
    XmlRecords records;
    const XmlResult walked = records.open(GetParam().text, "R");
    EXPECT_EQ(walked.status, result.status) << GetParam().text;
    EXPECT_EQ(walked.line, result.line) << GetParam().text;
    EXPECT_EQ(walked.column, result.column) << GetParam().text;
    // A record walk that stops on an error yields no records.
    EXPECT_EQ(records.size(), 0u);
}

// Notable rules: the header is required; single-quoted values, '<' inside a value, comments, space
// before '>' in an end tag and text after a child are all errors.
INSTANTIATE_TEST_SUITE_P(
    Dialect, XmlParseError,
    ::testing::Values(ParseErrorCase{"<ROOT/>", xmlstatus::kBadHeader},
                      ParseErrorCase{"<?xml?><ROOT/>", xmlstatus::kBadHeader},
                      ParseErrorCase{"<?xml version=\"1.0\" <ROOT/>", xmlstatus::kBadHeader},
                      ParseErrorCase{"<?xml ?><R/>x", xmlstatus::kUnexpectedChar},
                      ParseErrorCase{"<?xml ?>R", xmlstatus::kOpenBracketExpected},
                      ParseErrorCase{"<?xml ?><R A=\"1\"B=\"2\"/>",
                                     xmlstatus::kCloseBracketExpected},
                      ParseErrorCase{"<?xml ?><R></R >", xmlstatus::kCloseBracketExpected},
                      ParseErrorCase{"<?xml ?><R><C/>text</R>", xmlstatus::kAntiTagExpected},
                      ParseErrorCase{"<?xml ?><R>", xmlstatus::kAntiTagExpected},
                      ParseErrorCase{"<?xml ?><R></S>", xmlstatus::kUnmatchingAntitag},
                      ParseErrorCase{"<?xml ?><1R/>", xmlstatus::kBadTagName},
                      ParseErrorCase{"<?xml ?><R><!-- c --></R>", xmlstatus::kBadTagName},
                      ParseErrorCase{"<?xml ?><R A/>", xmlstatus::kEqualExpected},
                      ParseErrorCase{"<?xml ?><R A='1'/>", xmlstatus::kQuoteExpected},
                      ParseErrorCase{"<?xml ?><R A=\"a<b\"/>", xmlstatus::kQuoteExpected},
                      ParseErrorCase{"<?xml ?><R A=\"1", xmlstatus::kQuoteExpected},
                      ParseErrorCase{"", xmlstatus::kBadHeader}));

TEST(XmlParse, AcceptsByteOrderMarkButNotAsEncoding) {
    XmlCtlDocument doc;
    ASSERT_TRUE(parse(doc, "\xEF\xBB\xBF<?xml version=\"1.0\"?><R/>").ok());
    // The byte order mark is skipped but does not switch the document to UTF-8 mode.
    EXPECT_EQ(doc.encoding(), EncodingIso);
}

TEST(XmlParse, EncodingNameSelectsMode) {
    // Only "utf8" without a hyphen selects UTF-8 mode; "UTF-8" and an empty name give ISO mode.
    const std::pair<const char*, Encoding> cases[] = {{"UTF-8", EncodingIso},
                                                      {"utf8", EncodingUtf8},
                                                      {"ISO-8859-1", EncodingIso},
                                                      {"", EncodingIso}};
    for (const auto& [name, mode] : cases) {
        XmlCtlDocument doc;
        const std::string text = std::string("<?xml encoding=\"") + name + "\"?><R/>";
        ASSERT_TRUE(parse(doc, text).ok()) << name;
        EXPECT_EQ(doc.encoding(), mode) << name;
    }
}

TEST(XmlParse, TextFollowedByChildKeepsBoth) {
    XmlCtlDocument doc;
    ASSERT_TRUE(parse(doc, "<?xml ?><R>hello<C/></R>").ok());
    // Text before the first child is kept, unlike text after a child, which is an error.
    EXPECT_EQ(doc.Root().text(), "hello");
    EXPECT_NE(doc.Root().FindChild("C"), nullptr);
}

TEST(XmlParse, TextBeforeChildrenSurvivesRepeatedSaves) {
    XmlCtlDocument doc;
    ASSERT_TRUE(parse(doc, "<?xml ?><R>note<C/></R>").ok());
    const std::string once = doc.toText();
    // Parsing the document's own output must give the same text again.
    ASSERT_TRUE(parse(doc, once).ok());
    EXPECT_EQ(doc.Root().text(), "note");
    EXPECT_EQ(doc.toText(), once);
}

TEST(XmlParse, WhitespaceOnlyTextIsNoText) {
    XmlCtlDocument doc;
    ASSERT_TRUE(parse(doc, "<?xml ?><R>   </R>").ok());
    EXPECT_FALSE(doc.Root().hasText());
}

TEST(XmlParse, DecodesOnlyTheSixByteReference) {
    XmlCtlDocument doc;
    ASSERT_TRUE(
        parse(doc, "<?xml ?><R A=\"a&#x22;b\" B=\"&amp;\" C=\"x&#4\">&#x3c;&#x3E;</R>").ok());
    // Only the six-byte form &#xHH; is decoded, in either case of hex digits; &amp; and &#4 stay
    // as written.
    EXPECT_EQ(doc.Root().AttrText("A"), "a\"b");
    EXPECT_EQ(doc.Root().AttrText("B"), "&amp;");
    EXPECT_EQ(doc.Root().AttrText("C"), "x&#4");
    EXPECT_EQ(doc.Root().text(), "<>");
}

TEST(XmlParse, Utf8ModeMapsToWindows1252) {
    XmlCtlDocument doc;
    // a-umlaut, the euro sign, a character outside the code page, a four-byte sequence, then "x".
    ASSERT_TRUE(parse(doc, "<?xml encoding=\"UTF8\"?>"
                           "<R A=\"\xC3\xA4\xE2\x82\xAC\xE4\xB8\x80\xF0\x9F\x98\x80x\"/>")
                    .ok());
    const std::string value = doc.Root().AttrText("A");
    ASSERT_EQ(value.size(), 5u);
    EXPECT_EQ(static_cast<unsigned char>(value[0]), 0xE4);
    EXPECT_EQ(static_cast<unsigned char>(value[1]), 0x80);
    EXPECT_EQ(value[2], ' ');
    EXPECT_EQ(value[4], 'x');
}

TEST(XmlParse, ReportsLineAndColumnOfTheError) {
    XmlCtlDocument doc;
    const XmlResult result = parse(doc, "<?xml ?>\r\n<R>\r\n  <C A='1'/>\r\n</R>");
    EXPECT_EQ(result.status, xmlstatus::kQuoteExpected);
    EXPECT_EQ(result.line, 3);
    EXPECT_EQ(result.column, 8);
}

// Example: depth 2 gives "<?xml ?><a><a></a></a>".
std::string nested(int depth) {
    std::string text = "<?xml ?>";
    for (int i = 0; i < depth; ++i) {
        text += "<a>";
    }
    for (int i = 0; i < depth; ++i) {
        text += "</a>";
    }
    return text;
}

TEST(XmlParse, DeepNestingNeitherCrashesNorFails) {
    XmlCtlDocument doc;
    // 200000 levels checks that parsing does not run out of stack on deep input.
    EXPECT_TRUE(parse(doc, nested(200000)).ok());
    // Writing indents every level, so the round trip stays at a depth whose text is reasonable.
    ASSERT_TRUE(parse(doc, nested(3000)).ok());
    XmlCtlDocument copy;
    EXPECT_TRUE(copy.ParseText(doc.toText()).ok());
}

TEST(XmlParse, StopsAtTheFirstNulByte) {
    XmlCtlDocument doc;
    // The explicit length 20 keeps the NUL and the 7 bytes after it (12 + 1 + 7); parsing ends at
    // the NUL.
    const std::string text("<?xml ?><R/>\0garbage", 20);
    EXPECT_TRUE(parse(doc, text).ok());
}

TEST(XmlParse, FindNextInDocumentWalksInDocumentOrder) {
    XmlCtlDocument doc;
    ASSERT_TRUE(
        parse(doc, "<?xml ?><R><A><X N=\"1\"/></A><X N=\"2\"><X N=\"3\"/></X><B/></R>").ok());
    std::string order;
    // Each search continues after the element found last: X 1 inside A, then X 2, then its child X
    // 3.
    for (const XmlCtlElement* x = doc.Root().FindNextInDocument("X"); x;
         x = x->FindNextInDocument("X")) {
        order += x->AttrText("N");
    }
    EXPECT_EQ(order, "123");
}

} // namespace
} // namespace ravelin
