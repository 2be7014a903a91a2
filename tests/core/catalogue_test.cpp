/*
 * Checks the message catalogue: reading its sectioned key=value text, lookup by section and key,
 * decoding backslash escapes, filling numbered placeholders within a buffer size, naming and
 * locating catalogue files by language code, and mapping errno values to message keys. A lookup
 * that finds nothing returns the key itself, which several tests use to detect a missing entry.
 * The last tests load the catalogues shipped in the source tree and require the German and English
 * files to hold the same sections and keys.
 */
#include "core/catalogue.h"
#include "support/temporary_folder.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

TEST(CatalogueLookup, MissingCatalogueSectionOrKeyShowsTheKey) {
    const Catalogue none;
    // A default-built catalogue has no entries, so every lookup falls back to the key.
    EXPECT_EQ(none.message("FileCreate"), "FileCreate");

    const auto catalogue = Catalogue::fromText("[MESSAGES]\nFileCreate=Kann nicht anlegen\n");
    EXPECT_EQ(catalogue.message("NeedFileName"), "NeedFileName");
    // message looks in the MESSAGES section only; a key present there is not found through another
    // section.
    EXPECT_EQ(catalogue.text("QUESTIONS", "FileCreate"), "FileCreate");
    EXPECT_EQ(catalogue.message(""), "");
}

TEST(CatalogueLookup, ReadsLikeTheProfileReader) {
    // Comment lines, lines before the first section and lines without '=' are skipped; CRLF
    // endings are accepted; blanks around keys and values are trimmed unless the value is quoted;
    // the first occurrence of a key wins.
    const auto catalogue = Catalogue::fromText("; comment\r\n"
                                               "Orphan=before any section\r\n"
                                               "[Messages]\r\n"
                                               "  Key  =  padded value  \r\n"
                                               "Quoted=\"  kept blanks \"\r\n"
                                               "key=second occurrence loses\r\n"
                                               "no equals sign here\r\n"
                                               "[OTHER]\r\n"
                                               "Empty=\r\n");
    // Section and key names match regardless of case.
    EXPECT_EQ(catalogue.text("MESSAGES", "KEY"), "padded value");
    EXPECT_EQ(catalogue.text("messages", "quoted"), "  kept blanks ");
    EXPECT_EQ(catalogue.text("OTHER", "Empty"), "");
    // sections and keys keep the spelling and order of their first occurrence, and the duplicate
    // "key" is not listed again.
    EXPECT_EQ(catalogue.sections(), (std::vector<std::string>{"Messages", "OTHER"}));
    // Names long enough to be looked up another way are found alike.
    for (const std::size_t length : {122, 123, 124, 300}) {
        const std::string key(length, 'K');
        const auto longKeys = Catalogue::fromText("[Long]\n" + key + "=found\n");
        EXPECT_EQ(longKeys.text("LONG", std::string(length, 'k')), "found") << length;
    }
    EXPECT_EQ(catalogue.keys("MESSAGES"), (std::vector<std::string>{"Key", "Quoted"}));
}

struct EscapeCase {
    const char* raw;
    std::string decoded;
};

class CatalogueEscapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(CatalogueEscapes, DecodeAsTheCatalogueFilesExpect) {
    // An unknown escape letter is dropped and its backslash kept, as in \zy; an \x or \d without
    // valid digits keeps the backslash and drops the letter; a trailing lone backslash disappears;
    // a decoded zero byte ends the text.
    EXPECT_EQ(decodeCatalogueEscapes(GetParam().raw), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CatalogueEscapes,
    testing::Values(EscapeCase{R"(a\\b)", "a\\b"}, EscapeCase{R"(\a)", "\x08"},
                    EscapeCase{R"(1\n2\r3\t4)", "1\n2\r3\t4"}, EscapeCase{R"(\qx\q)", "\"x\""},
                    EscapeCase{R"(\x41\x6a)", "Aj"}, EscapeCase{R"(\d65)", "A"},
                    EscapeCase{R"(\xe4)", "\xE4"}, EscapeCase{R"(\zy)", "\\y"},
                    EscapeCase{R"(\xzz)", "\\zz"}, EscapeCase{R"(end\x4)", "end\\4"},
                    EscapeCase{R"(end\d)", "end\\"}, EscapeCase{"cut\\", "cut"},
                    EscapeCase{R"(stop\x00here)", "stop"}, EscapeCase{"plain", "plain"}));

TEST(CatalogueParameters, ReplacesEveryPlaceholderAndDropsMissingOnes) {
    const auto catalogue = Catalogue::fromText("[RUNINFO]\n"
                                               "Line=Datei %1 kopiert\\n\n"
                                               "Twice=%1 und %1, %3|%2\n"
                                               "Literal=%1 / %2\n"
                                               "Odd=%%1 %12 %5 %\n");
    // The literal "\\n" in the test source becomes a backslash-n in the catalogue, which runInfo
    // decodes to a newline, so escapes are decoded after lookup.
    EXPECT_EQ(catalogue.runInfo("Line", {"a.txt"}), "Datei a.txt kopiert\n");
    // With two parameters, %3 vanishes; in the Odd line below, %5 is kept as written, "%%1" gives
    // "%a" because a doubled percent is not an escape, and "%12" is %1 followed by a literal 2.
    EXPECT_EQ(catalogue.runInfo("Twice", {"x", "y"}), "x und x, |y");
    // A parameter is never searched for placeholders: paths may hold "%2".
    EXPECT_EQ(catalogue.runInfo("Literal", {"C:/a%2b", "z"}), "C:/a%2b / z");
    EXPECT_EQ(catalogue.runInfo("Odd", {"a", "b"}), "%a a2 %5 %");
}

TEST(CatalogueParameters, AReplacementThatWouldFillTheBufferIsLeftOut) {
    const auto catalogue = Catalogue::fromText("[MESSAGES]\nTwo=%1%1\nBoth=%1-%2\n");
    // bufferSize 7 leaves room for 6 characters; reaching 6 is already too much.
    EXPECT_EQ(catalogue.text("MESSAGES", "Two", {"abc"}, 8), "abcabc");
    // With bufferSize 7 the first replacement gives "abc%1" (5 characters), fine; the second would
    // give "abcabc" (6), so it is left out.
    EXPECT_EQ(catalogue.text("MESSAGES", "Two", {"abc"}, 7), "abc%1");
    // A placeholder that does not fit does not stop the following ones.
    EXPECT_EQ(catalogue.text("MESSAGES", "Both", {"12345678", "x"}, 10), "%1-x");
    // A missing key is returned truncated to bufferSize - 1 characters; a size of 0 gives an empty
    // string.
    EXPECT_EQ(catalogue.text("MESSAGES", "LongMissingKey", {}, 5), "Long");
    EXPECT_EQ(catalogue.text("MESSAGES", "Two", {}, 0), "");
}

TEST(CatalogueFile, NameHasThreeDigitLanguageCode) {
    // The language code is zero-padded to three digits.
    EXPECT_EQ(Catalogue::fileName(49), "messages-049.txt");
    EXPECT_EQ(Catalogue::fileName(44), "messages-044.txt");
    EXPECT_EQ(Catalogue::fileName(0), "messages-000.txt");
}

TEST(CatalogueFile, ProgramFolderFirstThenCommonBesideIt) {
    const TemporaryFolder root;
    const auto program = root.path() / "bin";
    std::filesystem::create_directories(program);
    root.write("common/messages-044.txt", "[MESSAGES]\nError=common\n");
    root.write("common/messages-049.txt", "[MESSAGES]\nError=common german\n");
    root.write("bin/messages-049.txt", "[MESSAGES]\nError=Fehler\n");

    // The program folder's file wins over the one in "common", the folder beside it.
    EXPECT_EQ(Catalogue::load(program, 49).message("Error"), "Fehler");
    // A trailing separator on the program path must not change which sibling folder is searched.
    EXPECT_EQ(Catalogue::load(program / "", 44).message("Error"), "common");
    // When no file exists for the code, the catalogue is empty and lookups return the key.
    EXPECT_EQ(Catalogue::load(program, 1).message("Error"), "Error");
}

TEST(CatalogueErrno, KnownNumbersHaveKeysOthersAreAuxError) {
    EXPECT_EQ(errnoKey(ENOENT), "FileExistsNot");
    EXPECT_EQ(errnoKey(EACCES), "FileShare");
    EXPECT_EQ(errnoKey(ENOSPC), "NoSpaceOnDevice");
    EXPECT_EQ(errnoKey(EDEADLK), "ResourceDeadlock");
    // Any errno without its own key, including 0, maps to AuxError.
    EXPECT_EQ(errnoKey(ENAMETOOLONG), "AuxError");
    EXPECT_EQ(errnoKey(0), "AuxError");
}

// RAVELIN_SOURCE_DIR comes from the build, so these tests read the files in the source tree.
const std::filesystem::path kShipped =
    std::filesystem::path(RAVELIN_SOURCE_DIR) / "resources" / "messages";

TEST(ShippedCatalogues, GermanAndEnglishHoldTheSameSectionsAndKeys) {
    const auto german = Catalogue::load(kShipped, 49);
    const auto english = Catalogue::load(kShipped, 44);
    ASSERT_FALSE(german.sections().empty());
    EXPECT_EQ(german.sections(), english.sections());
    for (const auto& section : german.sections()) {
        EXPECT_EQ(german.keys(section), english.keys(section)) << section;
    }
}

TEST(ShippedCatalogues, HoldTheKeysTheCoreUses) {
    const auto german = Catalogue::load(kShipped, 49);
    for (const char* key : {"AllocMemory", "Error", "Warning", "Info", "XmlCtlQuoteExpected",
                            "BadRootNode", "DoubleObjectName", "AuxError"}) {
        EXPECT_NE(german.message(key), key);
    }
    // Every errno from 0 to 199 must lead to a key the German catalogue defines, which the
    // AuxError fallback helps guarantee.
    for (int error = 0; error < 200; ++error) {
        EXPECT_NE(german.message(errnoKey(error)), errnoKey(error)) << error;
    }
    // Three parameters fill the file name, line and column; the expected text holds single bytes
    // above 0x7F for the umlauts.
    EXPECT_EQ(german.message("XmlCtlQuoteExpected", {"a.atp", "3", "7"}),
              "Die Datei a.atp enth\xE4lt in Zeile 3, Spalte 7 kein g\xFCltiges XML: ein "
              "Anf\xFChrungszeichen fehlt.");
}

} // namespace
} // namespace ravelin
