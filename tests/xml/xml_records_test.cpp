/*
 * Checks that the streaming record reader returns the same attributes and texts for a chosen tag
 * as a walk over the parsed document tree. The cases cover nesting, references, UTF-8 input,
 * embedded zero bytes and parse failures. The byte scanner for attribute values is also checked
 * against its per-byte predicate. The two helpers flatten each matching element into "name=value;"
 * pairs, then "|" and the text, so both sources compare as plain string vectors.
 */
#include "xml/xml_chars.h"
#include "xml/xml_document.h"
#include "xml/xml_records.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// Every element called tag as the tree gives it: attributes "name=value;" then "|text".
std::vector<std::string> fromTree(std::string_view text, std::string_view tag) {
    // The walk starts from the root and asks it for the next matching element, so the root is a
    // starting point rather than a candidate; the first case shows a root named "r" is not
    // returned.
    XmlCtlDocument doc;
    EXPECT_TRUE(doc.ParseText(text).ok());
    std::vector<std::string> elements;
    for (const XmlCtlElement* at = doc.Root().FindNextInDocument(tag); at != nullptr;
         at = at->FindNextInDocument(tag)) {
        std::string element;
        for (const XmlCtlAttribute* a = at->FirstAttribute(); a; a = a->NextAttribute()) {
            element.append(a->name()).append("=").append(a->value()).append(";");
        }
        // The bar is always appended, so an element with no attributes and no text flattens to
        // just "|".
        elements.push_back(element.append("|").append(at->text()));
    }
    return elements;
}

std::vector<std::string> fromRecords(std::string_view text, std::string_view tag) {
    XmlRecords records;
    // Records are then read by index from 0 up to size(), so they come back in the order open
    // collected them.
    EXPECT_TRUE(records.open(std::string(text), tag).ok());
    std::vector<std::string> elements;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const XmlRecord& record = records.read(i);
        std::string element;
        for (const XmlRecordAttribute& a : record.attributes) {
            element.append(a.name).append("=").append(a.value).append(";");
        }
        elements.push_back(element.append("|").append(record.text));
    }
    return elements;
}

TEST(XmlRecords, ReadEveryElementOfTheTagAsTheTreeHasIt) {
    const struct {
        const char* text;
        const char* tag;
        std::vector<std::string> expected;
    } cases[] = {
        // Nested records in document order; the top element never counts.
        {"<?xml ?><r id=\"0\"><r id=\"1\"><x><r id=\"2\"/></x></r>\n <r id=\"3\"></r></r>",
         "r",
         {"id=1;|", "id=2;|", "id=3;|"}},
        // Text before a child loses its trailing blanks; text before the end tag keeps them;
        // references decode, repeated attributes stay.
        {"<?xml ?><d><r a=\"x&#x26;y\" a=\"2\">  one \n <c/></r><r>&#x3c;two </r></d>",
         "r",
         {"a=x&y;a=2;|one", "|<two "}},
        // In UTF-8 mode values and texts become Windows-1252.
        {"<?xml encoding=\"utf8\"?><d><r v=\"\xC3\xA4&#x41;\">\xE2\x82\xAC</r></d>",
         "r",
         {"v=\xE4"
          "A;|\x80"}},
        // Attributes and text stay with their own record when records nest directly.
        {"<?xml ?><d><r a = \"1\">t<r b=\"2\"/><r>u</r></r><x c=\"3\">v</x></d>",
         "r",
         {"a=1;|t", "b=2;|", "|u"}},
        {"<?xml ?><d><x/></d>", "r", {}},
        {"<?xml ?><d><x/></d>", "", {}},
    };
    // Both sources must equal the same expected vector, so any disagreement between the reader and
    // the tree fails here.
    for (const auto& c : cases) {
        EXPECT_EQ(fromRecords(c.text, c.tag), c.expected) << c.text;
        EXPECT_EQ(fromTree(c.text, c.tag), c.expected) << c.text;
    }
}

TEST(XmlRecords, TextEndsAtTheFirstNulByteAndFailuresLeaveNoRecords) {
    XmlRecords records;
    // The explicit length of 24 keeps the zero byte and the second <r/> inside the string;
    // expecting one record shows the reader stops at the zero byte.
    const std::string text("<?xml ?><d><r/></d>\0<r/>", 24);
    ASSERT_TRUE(records.open(text, "r").ok());
    EXPECT_EQ(records.size(), 1u);

    // The same reader is reused: a failed open empties it, and the result reports the end tag </x>
    // on the third line that does not match the open <r>.
    const XmlResult broken = records.open("<?xml ?>\n<d><r/>\n<r></x></d>", "r");
    EXPECT_EQ(broken.status, xmlstatus::kUnmatchingAntitag);
    EXPECT_EQ(broken.line, 3);
    EXPECT_EQ(broken.column, 6);
    EXPECT_EQ(records.size(), 0u);
}

TEST(XmlRecords, AZeroByteAnywhereEndsTheTextWhereTheTreeEndsIt) {
    const std::string document = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<d a=\"1\">\n <r "
                                 "v=\"x&amp;y\">t e</r>\n <r>&lt;<c/></r>  \n</d>\n  ";
    int whole = 0;
    // A zero byte is tried at every position, from before the first byte to after the last, and
    // the reader must fail or succeed exactly as the tree parser does, at the same line and
    // column.
    for (std::size_t at = 0; at <= document.size(); ++at) {
        std::string text = document;
        text.insert(at, 1, '\0');
        XmlCtlDocument doc;
        const XmlResult tree = doc.ParseText(text);
        XmlRecords records;
        const XmlResult walked = records.open(text, "r");
        ASSERT_EQ(walked.status, tree.status) << "zero at " << at;
        ASSERT_EQ(walked.line, tree.line) << "zero at " << at;
        ASSERT_EQ(walked.column, tree.column) << "zero at " << at;
        if (tree.ok()) {
            // When both succeed, the elements must match too, so the cut text is compared and not
            // only the status.
            ASSERT_EQ(fromRecords(text, "r"), fromTree(text, "r")) << "zero at " << at;
            ++whole;
        }
    }
    // Only cuts after </d> parse: before the newline, before each of the two spaces, and at the
    // very end make four.
    EXPECT_EQ(whole, 4); // after the top element only
}

TEST(XmlChars, ValueScanStopsWhereTheByteTableDoesAndSeesWhatNeedsDecoding) {
    // Every byte at every place of a run long enough for the scan's wide steps and its tail, with
    // an "&" right after it that only counts when the scan passes it.
    for (int byte = 0; byte < 256; ++byte) {
        // at stays below 40, so the "&" at at+1 always lands inside the 48-byte run.
        for (std::size_t at = 0; at < 40; ++at) {
            std::string run(48, 'v');
            run[at] = static_cast<char>(byte);
            run[at + 1] = '&';
            // Starting from false means a true result proves the call sets plain, not just clears
            // it.
            bool plain = false;
            const char* stop = xmlchars::skipRawInValue(run.data(), run.data() + run.size(), plain);
            const bool passes = xmlchars::rawInValue(run[at]);
            // A byte the table accepts lets the scan reach the end, crossing the "&" and so
            // marking the value for decoding; a rejected byte stops the scan on it with nothing
            // seen that needs decoding.
            ASSERT_EQ(static_cast<std::size_t>(stop - run.data()), passes ? run.size() : at)
                << "byte " << byte << " at " << at;
            ASSERT_EQ(plain, !passes) << "byte " << byte << " at " << at;
        }
    }
    for (const char c : {'&', '\x80', '\xFF'}) {
        for (std::size_t at = 0; at < 40; ++at) {
            std::string run(48, 'v');
            run[at] = c;
            // Starting from true shows these bytes clear plain wherever they sit.
            bool plain = true;
            xmlchars::skipRawInValue(run.data(), run.data() + run.size(), plain);
            ASSERT_FALSE(plain) << "byte " << int(static_cast<unsigned char>(c)) << " at " << at;
        }
    }
    bool plain = false;
    const std::string_view clean = "a value of more than sixteen bytes, all plain";
    xmlchars::skipRawInValue(clean.data(), clean.data() + clean.size(), plain);
    EXPECT_TRUE(plain);
}

} // namespace
} // namespace ravelin
