/*
 * Tests ResourceStrings, which looks up numbered texts in the QUILLON section of INI-style tables.
 * It tries the chosen language first, then German, then a caller's fallback, and finally the
 * number itself. Tables come either from fromText or from strings-NNN.txt files that load finds
 * beside the program or in a common folder, and Catalogue hands on the set for its language. The
 * last tests check that the shipped German and English tables match each other in keys and shape,
 * and that they keep fixed wording.
 */
#include "core/catalogue.h"
#include "core/resource_strings.h"
#include "platform/ini_file.h"
#include "support/temporary_folder.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// An escaped \t in a value becomes a tab, a quoted value keeps its single space, and entry 4
// exists only in German.
constexpr std::string_view kGerman = "[QUILLON]\n"
                                     "1=Eins\n"
                                     "2=Zwei\\tdrei\n"
                                     "3=\" \"\n"
                                     "4=Nur deutsch\n";
// The section name is matched without regard to case.
constexpr std::string_view kEnglish = "[quillon]\n"
                                      "1=One\n"
                                      "2=Two\\tthree\n"
                                      "3=\" \"\n";

TEST(ResourceStringsLookup, ChosenLanguageThenGermanThenTheNumber) {
    const auto english = ResourceStrings::fromText(kGerman, kLanguageEnglish, kEnglish);
    EXPECT_EQ(english.text(1), "One");
    EXPECT_EQ(english.text(2), "Two\tthree");
    EXPECT_EQ(english.text(3), " ");
    EXPECT_EQ(english.text(4), "Nur deutsch"); // a missing translation shows the original
    EXPECT_FALSE(english.hasOwn(4));
    // An id found in no table gives its decimal number, or the fallback when one is passed. A
    // fallback never replaces a found text, and negative ids keep their sign.
    EXPECT_EQ(english.text(5), "5");
    EXPECT_EQ(english.text(5, "Ersatz"), "Ersatz");
    EXPECT_EQ(english.text(1, "Ersatz"), "One");
    EXPECT_EQ(english.text(-7), "-7");

    // With only the German table, the set reports German as its language and owns every entry.
    const auto german = ResourceStrings::fromText(kGerman);
    EXPECT_EQ(german.text(1), "Eins");
    EXPECT_TRUE(german.hasOwn(4));
    EXPECT_EQ(german.languageCode(), kLanguageGerman);

    const ResourceStrings none;
    EXPECT_EQ(none.text(3313), "3313");
    EXPECT_EQ(none.text(3313, "Einmaliger Start"), "Einmaliger Start");
    EXPECT_FALSE(none.hasOwn(3313));
}

TEST(ResourceStringsLookup, OtherSectionsAndNonNumericKeysAreNotStrings) {
    // Only the QUILLON section counts, and a key must be the plain decimal form of the id, so 01
    // and x are never taken as 1.
    const auto strings = ResourceStrings::fromText("[MESSAGES]\n1=wrong section\n"
                                                   "[QUILLON]\n01=leading zero\nx=letters\n");
    EXPECT_EQ(strings.text(1), "1");
}

TEST(ResourceStringsFile, NameHasThreeDigitCodeAndZeroMeansGerman) {
    EXPECT_EQ(ResourceStrings::fileName(49), "strings-049.txt");
    EXPECT_EQ(ResourceStrings::fileName(44), "strings-044.txt");
    // Code 0 is treated as German and gets the German file name.
    EXPECT_EQ(ResourceStrings::fileName(0), "strings-049.txt");
}

TEST(ResourceStringsFile, LoadsBesideTheProgramOrFromCommonAndFallsBackToGerman) {
    const TemporaryFolder root;
    const auto program = root.path() / "bin";
    // The program folder is bin and common lies beside it; bin's own German table wins over the
    // one in common.
    root.write("bin/strings-049.txt", kGerman);
    root.write("common/strings-044.txt", kEnglish);
    root.write("common/strings-049.txt", "[QUILLON]\n1=common german\n");

    EXPECT_EQ(ResourceStrings::load(program, 49).text(1), "Eins");
    EXPECT_EQ(ResourceStrings::load(program, 0).text(1), "Eins");
    // A trailing separator on the folder changes nothing. The English table comes from common, and
    // entry 4 still falls back to German.
    const auto english = ResourceStrings::load(program / "", 44);
    EXPECT_EQ(english.languageCode(), kLanguageEnglish);
    EXPECT_EQ(english.text(1), "One");
    EXPECT_EQ(english.text(4), "Nur deutsch");
    EXPECT_EQ(ResourceStrings::load(program, 33).text(2), "Zwei\tdrei"); // no table of its own
    // Neither this folder nor a common folder beside it holds a table, so the lookup returns the
    // number.
    EXPECT_EQ(ResourceStrings::load(program / "empty", 44).text(1), "1");

    // The tables are read at load, though only looked into at the first lookup: by then the
    // files may be gone. Copies and threads asking first share one reading of them.
    const auto loaded = ResourceStrings::load(program, 44);
    // Both folders are deleted after load, so the lookups below can only use what load already
    // read.
    std::filesystem::remove_all(root.path() / "common");
    std::filesystem::remove_all(program);
    const ResourceStrings copy = loaded;
    std::atomic<int> right{0};
    {
        // The jthreads join when the block ends, so all four readers have finished before right is
        // checked.
        std::vector<std::jthread> readers;
        for (int reader = 0; reader < 4; ++reader) {
            readers.emplace_back([&, reader] {
                const ResourceStrings& strings = reader % 2 == 0 ? loaded : copy;
                // Adds one for each reader whose four checks all pass.
                right += strings.text(1) == "One" && strings.text(4) == "Nur deutsch" &&
                         strings.hasOwn(2) && !strings.hasOwn(4);
            });
        }
    }
    EXPECT_EQ(right, 4);
}

TEST(ResourceStringsFile, CatalogueLoadBringsTheStringsOfItsLanguage) {
    const TemporaryFolder root;
    root.write("strings-049.txt", kGerman);
    root.write("strings-044.txt", kEnglish);
    EXPECT_EQ(Catalogue::load(root.path(), 44).resourceStrings().text(1), "One");
    EXPECT_EQ(Catalogue::load(root.path(), 49).resourceStrings().text(1), "Eins");
    // A catalogue built from text gets no resource strings, even when that text has a QUILLON
    // section.
    EXPECT_EQ(Catalogue::fromText("[QUILLON]\n1=x\n").resourceStrings().text(1), "1");
}

// --- The shipped tables -------------------------------------------------------------------------

const std::filesystem::path kShipped =
    std::filesystem::path(RAVELIN_SOURCE_DIR) / "resources" / "strings";

IniFile shippedTable(int languageCode) {
    // The file is read as raw bytes. A missing file is reported with its language code, and an
    // empty table is then parsed in its place.
    std::ifstream in(kShipped / ResourceStrings::fileName(languageCode), std::ios::binary);
    EXPECT_TRUE(in) << languageCode;
    return IniFile::parse(
        std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

// What code relies on when it fills in or splits a text: the "%" conversions in order, and how
// many columns ("\t") and column or filter fields ("|") it has.
std::string shape(std::string_view text) {
    // For example, Kopie %d von %s gives %d%s, and Zeit|60\tObjekt|140 gives |\t|. A % takes the
    // next character with it, so %% stays one pair and a lone trailing % is dropped.
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            result += text.substr(i, 2);
            ++i;
        } else if (text[i] == '\t' || text[i] == '|') {
            result += text[i];
        }
    }
    return result;
}

TEST(ShippedResourceStrings, BothLanguagesHoldTheSameNumberedStringsOfTheSameShape) {
    const IniFile german = shippedTable(kLanguageGerman);
    const IniFile english = shippedTable(kLanguageEnglish);
    EXPECT_EQ(german.sections(), std::vector<std::string>{"QUILLON"});
    EXPECT_EQ(english.sections(), std::vector<std::string>{"QUILLON"});
    const std::vector<std::string> ids = german.keys("QUILLON");
    ASSERT_GT(ids.size(), 100u);
    EXPECT_EQ(english.keys("QUILLON"), ids);

    const auto strings = ResourceStrings::load(kShipped, kLanguageEnglish);
    const auto original = ResourceStrings::load(kShipped, kLanguageGerman);
    for (const std::string& key : ids) {
        // Keys must be plain decimal without a leading zero, since ResourceStrings looks up only
        // that form of each id.
        ASSERT_EQ(key.find_first_not_of("0123456789"), std::string::npos) << key;
        ASSERT_NE(key.front(), '0') << key;
        const int id = std::stoi(key);
        EXPECT_TRUE(strings.hasOwn(id)) << id;
        EXPECT_FALSE(original.text(id).empty()) << id;
        // A translation must keep the same conversions in the same order and the same tab and bar
        // separators, which code relies on to fill in and split the text.
        EXPECT_EQ(shape(strings.text(id)), shape(original.text(id))) << id;
    }
}

TEST(ShippedResourceStrings, KeepTheOriginalGermanWording) {
    const auto german = ResourceStrings::load(kShipped, 0);
    EXPECT_EQ(german.text(12000), "Deutsch\t49\tEnglisch\t44");
    EXPECT_EQ(german.text(3406), "Zeit|60\tObjekt|140\tEreignis|300\tVariablen|1000");
    EXPECT_EQ(german.text(3353), "ist gr\xF6\xDF"
                                 "er oder gleich");
    EXPECT_EQ(german.text(4203), "Kopie %d von %s");
    EXPECT_EQ(german.text(3165), " ");
    EXPECT_EQ(german.text(3451), "Stufe 2 (Ergebnisstatistik)");
    const auto english = ResourceStrings::load(kShipped, kLanguageEnglish);
    EXPECT_EQ(english.text(12000), "German\t49\tEnglish\t44");
    EXPECT_EQ(english.text(3192), "27th");
}

} // namespace
} // namespace ravelin
