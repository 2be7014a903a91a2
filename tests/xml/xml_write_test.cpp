/*
 * Checks how the document tree writes itself out and reads back. The output has a fixed
 * declaration and CRLF lines, and each level indents one more space. Attribute values are escaped
 * differently in ISO and UTF-8 modes. Nameless subtrees and blank text are dropped, and
 * indentation stops past a depth of 256. The list and record helpers store delimited strings as
 * child elements and join them back. Most tests parse the written text again to show it
 * round-trips.
 */
#include "xml/xml_document.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

TEST(XmlWrite, UsesTheFixedLayout) {
    XmlCtlDocument doc;
    XmlCtlElement& root = doc.Root();
    root.SetName("ROOT");
    root.AddAttr("A", "1");
    root.AddChildText("TEXT", "value");
    root.AddChild("EMPTY");
    root.AddChild(); // nameless: left out with its subtree
    // Its named child is dropped with it, so HIDDEN never appears in the output.
    root.AddChild().AddChild("HIDDEN");
    XmlCtlElement& mixed = root.AddChild("MIXED");
    // Text on an element that also has children goes on its own line, one level deeper, before
    // those children.
    mixed.SetText("note");
    mixed.AddChild("INNER").AddAttrInt("N", -5);
    // Elements with neither text nor children close as <NAME/>.
    EXPECT_EQ(doc.toText(), "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n"
                            "<ROOT A=\"1\">\r\n"
                            " <TEXT>value</TEXT>\r\n"
                            " <EMPTY/>\r\n"
                            " <MIXED>\r\n"
                            "  note\r\n"
                            "  <INNER N=\"-5\"/>\r\n"
                            " </MIXED>\r\n"
                            "</ROOT>\r\n");
}

TEST(XmlWrite, IsoModeEscapesEverythingButPlainBytes) {
    XmlCtlDocument doc;
    doc.Root().SetName("R");
    doc.Root().AddAttr("V", "a\r\nb<>&'|\"~`\xE4");
    const std::string text = doc.toText();
    // ISO mode writes CR, LF, markup characters, quotes, bar, tilde and backquote as uppercase hex
    // references, but leaves the high byte raw.
    EXPECT_NE(text.find("V=\"a&#x0D;&#x0A;b&#x3C;&#x3E;&#x26;&#x27;&#x7C;&#x22;&#x7E;&#x60;\xE4\""),
              std::string::npos)
        << text;
    XmlCtlDocument back;
    ASSERT_TRUE(back.ParseText(text).ok());
    // Parsing decodes every reference back to the original bytes.
    EXPECT_EQ(back.Root().AttrText("V"), "a\r\nb<>&'|\"~`\xE4");
}

TEST(XmlWrite, Utf8ModeWritesCodePoints) {
    XmlCtlDocument doc;
    // The chosen encoding changes both the declaration and the escaping.
    doc.setEncoding(EncodingUtf8);
    doc.Root().SetName("R");
    doc.Root().AddAttr("V", "\x80<&'|\xE4\x81");
    const std::string text = doc.toText();
    EXPECT_EQ(text.substr(0, 39), "<?xml version=\"1.0\" encoding=\"UTF8\"?>\r\n");
    // Unlike ISO mode, references use lowercase hex, and high bytes go out as multi-byte sequences
    // instead of raw bytes.
    EXPECT_NE(text.find("V=\"\xE2\x82\xAC&#x3c;&#x26;&#x27;&#x7c;\xC3\xA4\xEF\xBF\xBF\""),
              std::string::npos)
        << text;
    XmlCtlDocument back;
    ASSERT_TRUE(back.ParseText(text).ok());
    // The reader takes the encoding from the declaration, so back is in UTF-8 mode without being
    // told.
    EXPECT_EQ(back.encoding(), EncodingUtf8);
    // The undefined byte 0x81 cannot survive: it went out as U+FFFF and comes back as a space.
    EXPECT_EQ(back.Root().AttrText("V"), "\x80<&'|\xE4 ");
}

// Indenting every level would make a deep chain's text grow with the square of its depth.
TEST(XmlWrite, LevelsDeeperThan256AreWrittenWithoutIndentation) {
    constexpr int kDepth = 2000;
    XmlCtlDocument doc;
    XmlCtlElement* element = &doc.Root();
    element->SetName("E");
    for (int i = 0; i < kDepth; ++i) {
        element = &element->AddChild("E");
    }
    const std::string text = doc.toText();
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // 2001 elements in all: the innermost closes on one line and the other 2000 each take an
    // opening and a closing line, so with the declaration there are 4002 lines.
    ASSERT_EQ(lines.size(), 2u * kDepth + 2);
    // The line at index n holds depth n-1, so indexes 256 and 257 carry 255 and 256 spaces, and
    // depth 257 has none.
    EXPECT_EQ(lines[256], std::string(255, ' ') + "<E>\r"); // line 0 is the declaration
    EXPECT_EQ(lines[257], std::string(256, ' ') + "<E>\r");
    EXPECT_EQ(lines[258], "<E>\r");
    EXPECT_EQ(lines.back(), "</E>\r");
    // Indenting every level would add about 2000 squared, four million, spaces; the cap keeps the
    // whole text under 300000 bytes.
    EXPECT_LT(text.size(), 300'000u);
    XmlCtlDocument back;
    ASSERT_TRUE(back.ParseText(text).ok());
    // Writing the reparsed tree gives the same text, so the unindented part still reads back with
    // its nesting.
    EXPECT_EQ(back.toText(), text);
}

TEST(XmlWrite, BlankTextIsNotWritten) {
    XmlCtlDocument doc;
    doc.Root().SetName("R");
    // Whitespace-only text counts as none, so R closes as an empty element.
    doc.Root().SetText("   ");
    EXPECT_EQ(doc.toText(), "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n<R/>\r\n");
}

TEST(XmlLists, ListChildrenRoundTrip) {
    XmlCtlDocument doc;
    XmlCtlElement& root = doc.Root();
    root.SetName("R");
    root.AddListChildren("FILE", "Name", "a.txt\nb.txt\n", '\n');
    root.AddListChildren("T", "", "x\ny", '\n');
    root.AddListChildren("NONE", "Name", "", '\n');
    // a.txt and b.txt give two FILE children, x and y give two T children, and the empty list adds
    // none: four in all.
    EXPECT_EQ(root.childCount(), 4u);
    EXPECT_EQ(root.JoinListChildren("FILE", "Name", 50000, '\n'), "a.txt\nb.txt");
    EXPECT_EQ(root.JoinListChildren("T", "", 50000, '\n'), "x\ny");
    // A limit of 5 cuts the joined result to four characters, inside the first item.
    EXPECT_EQ(root.JoinListChildren("FILE", "Name", 5, '\n'), "a.tx");
}

TEST(XmlLists, RecordChildrenPairFieldsWithNames) {
    XmlCtlDocument doc;
    XmlCtlElement& root = doc.Root();
    root.SetName("R");
    // The second record has a surplus field and the third only one; field names come from the
    // tab-separated name list.
    root.AddRecordChildren("src1\tdst1\nsrc2\tdst2\textra\nonly", '\t', '\n', "DIR",
                           "Source\tDest");
    ASSERT_EQ(root.childCount(), 3u);
    // Only two names are given, so the second child keeps two attributes and the surplus field is
    // dropped.
    EXPECT_EQ(root.FirstChild()->NextSibling()->attributeCount(), 2u);
    // Joining gives the one-field record an empty Dest, hence the tab after "only".
    EXPECT_EQ(root.JoinRecordChildren(50000, '\t', '\n', "DIR", "Source\tDest"),
              "src1\tdst1\nsrc2\tdst2\nonly\t");
}

TEST(XmlLists, LongItemsAreCut) {
    XmlCtlDocument doc;
    doc.Root().SetName("R");
    doc.Root().AddListChildren("I", "V", std::string(6000, 'x'), '\n');
    // The 6000-byte item is stored cut to 4999 bytes.
    EXPECT_EQ(doc.Root().FirstChild()->AttrText("V").size(), 4999u);
}

} // namespace
} // namespace ravelin
