/*
 * Checks how braced references in text are found and replaced by values from a variable store.
 * `findReference` locates the first valid `{name}`. `VARLIST::expand` and `expandText` repeat
 * passes, so values that hold references are expanded in turn, up to a size bound. `expandText`
 * can also stop at a missing variable and name it. `expandToBytes` makes one pass with raw values.
 * `expandShared` may hand back a large variable's own buffer instead of a copy.
 */
#include "core/expansion.h"
#include "core/global_variables.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

using namespace std::string_literals;

DATETIME fifthOfMarch() {
    DATETIME now;
    now.day = 5;
    now.month = 3;
    now.year = 2024;
    now.hour = 9;
    now.minute = 8;
    now.second = 7;
    return now;
}

// The store comes from the globals that read m_clock, so Sys.Date references expand to 5 March
// 2024 at 09:08:07.
class ExpansionTest : public ::testing::Test {
protected:
    ManualClock m_clock{fifthOfMarch()};
    GlobalVariables m_globals{m_clock, SystemIdentity{}, {}};
    VARLIST m_store = m_globals.makeStore();
};

TEST(ReferenceScannerTest, FindsOnlyValidNamesAndStopsAtTheFirstInvalidPair) {
    struct Case {
        std::string text;
        bool found;
        std::string name;
    };
    // Names may hold dots and underscores and be up to 199 characters long; 200 is too many. A
    // space or a "{" inside the braces makes the pair invalid. Scanning stops at the first invalid
    // pair, so "{ok}" after "{a b}" is not found. A "}" after a valid pair is not part of the
    // reference.
    const Case cases[] = {
        {"", false, ""},
        {"no braces", false, ""},
        {"{open", false, ""},
        {"}{", false, ""},
        {"{}", false, ""},
        {"{a b}{ok}", false, ""},
        {"{a{b}", false, ""},
        {"x{Par.Server_1}y", true, "Par.Server_1"},
        {"{a}}", true, "a"},
        {"{" + std::string(199, 'n') + "}", true, std::string(199, 'n')},
        {"{" + std::string(200, 'n') + "}", false, ""},
        {"{\xE4}", false, ""},
    };
    for (const Case& c : cases) {
        const auto ref = findReference(c.text);
        ASSERT_EQ(ref.has_value(), c.found) << c.text;
        if (ref) {
            EXPECT_EQ(ref->name, c.name);
            // begin and end mark the braces themselves, so the substring between them is the whole
            // reference.
            EXPECT_EQ(c.text.substr(ref->begin, ref->end - ref->begin), "{" + c.name + "}");
        }
    }
}

TEST_F(ExpansionTest, DateReferencesExpandWithTheClock) {
    EXPECT_EQ(m_store.expand("Datei_{Sys.Date.YYYYMMDD}.txt"), "Datei_2024-03-05.txt");
    // Day and month are written with two digits, and reference names are matched without case.
    EXPECT_EQ(m_store.expand("{Sys.Date.Day}.{Sys.Date.Month}"), "05.03");
    EXPECT_EQ(m_store.expand("{sys.date.year}"), "2024");
    EXPECT_EQ(m_store.expand("{SYS.DATE.HHMMSS}"), "09:08:07");
}

TEST_F(ExpansionTest, AnInvalidBracePairLeavesTheRestLiteral) {
    m_store.setText("A", "1");
    // Scanning stops at the invalid pair, so the second {A} stays as written even though A exists.
    EXPECT_EQ(m_store.expand("{A}-{not valid}-{A}"), "1-{not valid}-{A}");
    EXPECT_EQ(m_store.expand("{A}{}{A}"), "1{}{A}");
}

TEST_F(ExpansionTest, MissingVariablesExpandToNothing) {
    EXPECT_EQ(m_store.expand("{Nowhere}x"), "x");
    // Env and Par references that find nothing expand to nothing, just as plain names do.
    EXPECT_EQ(m_store.expand("{Env.SURELY_NOT_SET}x{Par.None}"), "x");
    EXPECT_EQ(m_store.expand(""), "");
}

TEST_F(ExpansionTest, ValuesHoldingReferencesAreExpandedAgain) {
    m_store.setText("A", "{B}");
    m_store.setText("B", "1");
    m_store.setInteger("C", 3);
    m_store.find("C")->setWidth(2);
    m_store.setDouble("D", 0.5);
    EXPECT_EQ(m_store.expand("{A}"), "1");
    // The names a, c and d match A, C and D without case. C's width of 2 pads 3 to "03".
    EXPECT_EQ(m_store.expand("[{a}|{c}|{d}]"), "[1|03|0.5]");
}

TEST_F(ExpansionTest, SelfReferencesEnd) {
    m_store.setText("Self", "{Self}");
    // A value that refers to itself ends as the reference text rather than looping forever.
    EXPECT_EQ(m_store.expand("x{Self}"), "x{Self}");

    m_store.setText("Ping", "{Pong}");
    m_store.setText("Pong", "{Ping}");
    // Each pass swaps {Ping} and {Pong}, and the repeats end on the text they began with.
    EXPECT_EQ(m_store.expand("{Ping}"), "{Ping}"); // after an even number of passes

    m_store.setText("Twice", "{Twice}{Twice}");
    // Each pass doubles the text, so it grows until it is cut at kMaxExpansionSize.
    EXPECT_EQ(m_store.expand("{Twice}").size(), kMaxExpansionSize);
}

TEST_F(ExpansionTest, OnePassIsBoundedWhileItIsBuilt) {
    // A hundred references to a 100,000-character value would make ten million characters.
    m_store.setText("Big", std::string(100000, 'b'));
    std::string hundred;
    for (int i = 0; i < 100; ++i) {
        hundred += "{Big}";
    }
    // The bound is kept while the text is built, so the result is cut to kMaxExpansionSize and
    // marked cut.
    const Expansion whole = expandText(hundred, m_store);
    EXPECT_EQ(whole.text.size(), kMaxExpansionSize);
    EXPECT_TRUE(whole.cut);
    // A field expands only up to the length it keeps.
    const Expansion field = expandText("x{Big}", m_store, 511);
    EXPECT_EQ(field.text, "x" + std::string(510, 'b'));
    EXPECT_TRUE(field.cut);
    // 100001 is exactly "x" plus the 100,000-character value, so nothing is cut.
    EXPECT_FALSE(expandText("x{Big}", m_store, 100001).cut);
    const Expansion bytes = expandBytes(hundred, m_store, 250000);
    EXPECT_EQ(bytes.text.size(), 250000u);
    EXPECT_TRUE(bytes.cut);
}

TEST_F(ExpansionTest, MissingVariablesCanStopTheExpansionAndNameTheReference) {
    m_store.setText("Base", "{Par.Base}/sub");
    m_store.setText("Here", "/srv");
    struct Case {
        const char* text;
        const char* missing;
    };
    const Case cases[] = {
        {"{Here}/tmp/x", ""},
        {"{Par.Base}/tmp/x", "{Par.Base}"},
        {"{Here}{Base}/x", "{Par.Base}"}, // found in a later pass
        {"{not valid}{Nowhere}", ""},     // no reference after an invalid pair
    };
    for (const Case& c : cases) {
        // In Stop mode the result's missing field holds the first missing reference, braces
        // included. A reference reached only through Base in a later pass is still reported.
        // Nothing is reported once an invalid pair ends the scan.
        EXPECT_EQ(expandText(c.text, m_store, 511, MissingVariables::Stop).missing, c.missing)
            << c.text;
    }
    // In the default mode the same missing reference simply expands to nothing.
    EXPECT_EQ(expandText("{Par.Base}/tmp/x", m_store).text, "/tmp/x");
}

TEST_F(ExpansionTest, ExpandToBytesIsOnePassWithRawValues) {
    m_store.setBytes("Blob", "a\0b"s);
    m_store.setInteger("Month", 3);
    m_store.find("Month")->setWidth(2);
    m_store.setText("Ref", "{Month}");
    // One pass with raw values keeps Blob's NUL byte and ignores Month's width. It also leaves the
    // {Month} inside Ref unexpanded, and a missing name still expands to nothing.
    EXPECT_EQ(m_store.expandToBytes("<{Blob}|{Month}|{Ref}|{None}>", 100).text,
              "<a\0b|3|{Month}|>"s);
    // Text expansion ends Blob's value at the NUL, so only "a" is kept.
    EXPECT_EQ(m_store.expand("<{Blob}>"), "<a>");
}

TEST_F(ExpansionTest, ExpandedResultsAreCutToTheWorkingSize) {
    m_store.setText("Big", std::string(12000, 'z'));
    // The result is stored under "Obj.Out", and its 12,000 characters are cut to
    // kMaxExpandedResult.
    m_store.setExpandedTextOfResult("Obj", "Out", "{Big}");
    EXPECT_EQ(m_store.textLength("Obj.Out"), kMaxExpandedResult);
    // With an empty object name, the result is stored under the plain name.
    m_store.setExpandedTextOfResult("", "Day", "Day {Sys.Date.Day}");
    EXPECT_EQ(m_store.textOf("Day"), "Day 05");
}

TEST_F(ExpansionTest, ASharedExpansionEqualsTheOrdinaryOneAndTakesPlainLargeValuesAsTheyAre) {
    const std::string big(kSharedValueSize, 'b');
    m_store.setText("Small", "s");
    m_store.setText("Big", big);
    m_store.setText("BigRef", big + "{Small}");
    m_store.setText("BigBrace", big + "{not a reference");
    m_store.setBytes("BigBlob", big + "\0tail"s);
    m_store.setInteger("Number", 42);
    m_globals.par().setText("Par.Big", big);
    struct Case {
        const char* text;
        std::size_t maxLength;
        const char* sharedFrom; // the variable whose buffer the result is, or none
    };
    // A result shares a variable's buffer only when the whole text is one reference to a large
    // Text value that holds no braces and fits the bound. Par variables count too. Small, number,
    // bytes, computed and missing values each give a fresh string, as does any text around the
    // reference.
    const Case cases[] = {
        {"{Big}", kMaxExpansionSize, "Big"},
        {"{bIG}", big.size(), "Big"},
        {"{Par.Big}", kMaxExpansionSize, "Par.Big"},
        {"{Big}", big.size() - 1, nullptr}, // beyond the bound: cut
        {"{Small}", kMaxExpansionSize, nullptr},
        {"{BigRef}", kMaxExpansionSize, nullptr},
        {"{BigBrace}", kMaxExpansionSize, nullptr},
        {"{BigBlob}", kMaxExpansionSize, nullptr},
        {"{Number}", kMaxExpansionSize, nullptr},
        {"{Missing}", kMaxExpansionSize, nullptr},
        {"{Sys.Date.Day}", kMaxExpansionSize, nullptr},
        {"x{Big}", kMaxExpansionSize, nullptr},
        {"{Big} ", kMaxExpansionSize, nullptr},
        {"{Big}{Big}", kMaxExpansionSize, nullptr},
        {"plain", kMaxExpansionSize, nullptr},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<const std::string> shared = m_store.expandShared(c.text, c.maxLength);
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(*shared, m_store.expand(c.text, c.maxLength)) << c.text;
        if (c.sharedFrom != nullptr) {
            EXPECT_EQ(shared, m_store.find(c.sharedFrom)->sharedValue()) << c.text;
        } else {
            // A fresh result has no other owner, so its use count is 1.
            EXPECT_EQ(shared.use_count(), 1) << c.text << " " << c.maxLength;
        }
    }
}

} // namespace
} // namespace ravelin
