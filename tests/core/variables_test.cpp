/*
 * Checks the variable value type, the name-keyed store of variables and the helpers around them:
 * name matching, result naming, the display forms and the writer that records an object's results.
 * Four small builders make one variable per data type, and table-driven cases trace the text,
 * bytes, number and real views of each one. The store tests cover case-insensitive lookup,
 * insertion order, copies, the sharing of large values, and the describe and rows forms meant for
 * people to read. A seeded random test runs thousands of mixed writes, removals, copies and clears
 * against a plain vector model and checks that each lookup agrees with a search in order.
 */
#include "core/catalogue.h"
#include "core/result_writer.h"
#include "core/varlist.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

using namespace std::string_literals;

// Holds an integer under the name "I". Width is the zero-padded digit count that text() uses: 3
// with width 2 reads "03", while bytes() stays "3".
VARIABLE integer(std::int32_t value, int width = 0) {
    VARIABLE variable("I");
    variable.setInteger(value);
    variable.setWidth(width);
    return variable;
}

VARIABLE real(double value) {
    VARIABLE variable("D");
    variable.setDouble(value);
    return variable;
}

VARIABLE text(std::string_view value) {
    VARIABLE variable("T");
    variable.setText(value);
    return variable;
}

VARIABLE binary(std::string_view value) {
    VARIABLE variable("B");
    variable.setBytes(value);
    return variable;
}

TEST(VariableTest, TextFormsOfEveryType) {
    struct Case {
        VARIABLE variable;
        std::string text;
        std::string bytes;
        std::size_t textLength;
    };
    // Worked rows: 42 with width 12 still gives nine digits. For -42 with width 5 the sign comes
    // before the padding, so "-00042" has length 6. The int32 minimum ignores its width of 4
    // because it already has more digits. A Binary variable's text stops at the zero byte, but its
    // bytes keep all five. A variable created with no value reads as empty in every form.
    const Case cases[] = {
        {integer(3, 2), "03", "3", 2},
        {integer(3), "3", "3", 1},
        {integer(2024, 2), "2024", "2024", 4},
        {integer(42, 12), "000000042", "42", 9}, // padding stops at nine digits
        {integer(-42, 5), "-00042", "-42", 6},
        {integer(std::numeric_limits<std::int32_t>::min(), 4), "-2147483648", "-2147483648", 11},
        {real(0.1), "0.1", "0.1", 3},
        {real(3.0), "3", "3", 1},
        {real(-2.5), "-2.5", "-2.5", 4},
        {real(1e21), "1e+21", "1e+21", 5},
        {text("abc"), "abc", "abc", 3},
        {text("ab\0cd"s), "ab", "ab", 2}, // a Text ends at a zero byte
        {binary("ab\0cd"s), "ab", "ab\0cd"s, 5},
        {VARIABLE("N"), "", "", 0},
    };
    for (const Case& c : cases) {
        // The expected text goes into the message so that a failing row can be told apart.
        EXPECT_EQ(c.variable.text(), c.text) << c.text;
        EXPECT_EQ(c.variable.bytes(), c.bytes) << c.text;
        EXPECT_EQ(c.variable.textLength(), c.textLength) << c.text;
    }
}

TEST(VariableTest, NumberAndRealOfEveryType) {
    struct Case {
        VARIABLE variable;
        std::int32_t number;
        double real;
    };
    // NaN never compares equal, so rows that expect NaN are checked with isnan.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // number() truncates toward zero (2.9 gives 2, -2.9 gives -2) and saturates at the int32
    // limits (1e300 gives the maximum); NaN gives 0. Text is read from its leading number after
    // any spaces, and trailing characters are ignored. For "-17.5e1x", real() takes the exponent
    // and gives -175, while number() stops at the point and gives -17. Words, "nan", empty text,
    // Binary and valueless variables all give 0.
    const Case cases[] = {
        {integer(-7, 3), -7, -7.0},
        {real(2.9), 2, 2.9},
        {real(-2.9), -2, -2.9},
        {real(1e300), std::numeric_limits<std::int32_t>::max(), 1e300},
        {real(nan), 0, nan},
        {text("  42abc"), 42, 42.0},
        {text("-17.5e1x"), -17, -175.0},
        {text("+8"), 8, 8.0},
        {text("abc"), 0, 0.0},
        {text(""), 0, 0.0},
        {text("99999999999"), std::numeric_limits<std::int32_t>::max(), 99999999999.0},
        {text("-99999999999"), std::numeric_limits<std::int32_t>::min(), -99999999999.0},
        {text("nan"), 0, 0.0},
        {binary("12"), 0, 0.0},
        {VARIABLE("N"), 0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.variable.number(), c.number) << c.variable.text();
        if (std::isnan(c.real)) {
            EXPECT_TRUE(std::isnan(c.variable.real()));
        } else {
            EXPECT_DOUBLE_EQ(c.variable.real(), c.real) << c.variable.text();
        }
    }
}

// Only the exact lowercase names map to their types. "LONG" and the empty name fall back to Text.
// The loop checks that declarationName and dataTypeFromDeclaration round-trip for all four types.
TEST(VariableTest, DeclarationNamesMapToTypes) {
    EXPECT_EQ(dataTypeFromDeclaration("string"), DataType::Text);
    EXPECT_EQ(dataTypeFromDeclaration("long"), DataType::Integer);
    EXPECT_EQ(dataTypeFromDeclaration("double"), DataType::Double);
    EXPECT_EQ(dataTypeFromDeclaration("blob"), DataType::Binary);
    EXPECT_EQ(dataTypeFromDeclaration("LONG"), DataType::Text);
    EXPECT_EQ(dataTypeFromDeclaration(""), DataType::Text);
    for (DataType type : {DataType::Text, DataType::Integer, DataType::Double, DataType::Binary}) {
        EXPECT_EQ(dataTypeFromDeclaration(declarationName(type)), type);
    }
}

TEST(VarlistTest, NamesAreCaseInsensitiveAndKeepInsertionOrder) {
    VARLIST store;
    store.setText("Alpha", "1");
    store.setInteger("beta", 2);
    // Writing "ALPHA" updates the existing "Alpha" entry in place and keeps its first spelling, so
    // the size stays 2.
    store.setText("ALPHA", "changed");
    ASSERT_EQ(store.size(), 2u);
    EXPECT_EQ(store.variables()[0].name(), "Alpha");
    EXPECT_EQ(store.textOf("alpha"), "changed");
    EXPECT_EQ(store.typeOf("BETA"), DataType::Integer);

    // The type changes from Integer to Double, but position 1 and the spelling "beta" stay.
    store.setDouble("Beta", 1.5); // changes the type in place
    EXPECT_EQ(store.variables()[1].type(), DataType::Double);
    EXPECT_EQ(store.variables()[1].name(), "beta");
}

TEST(VarlistTest, NamesMatchByAsciiCaseOnly) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    // Only ASCII letters fold. "@" and "`", or "[" and "{", differ by the same bit as a letter's
    // case but must not match. Differences after the eighth and sixteenth character, a length
    // difference and a differing byte after an embedded zero show that the whole name is compared.
    const Case cases[] = {
        {"", "", true},
        {"x", "X", true},
        {"Sys.Date", "sYS.dATE", true},
        {"RecordNr", "RECORDNR", true},               // exactly one word
        {"customer.amount", "Customer.Amount", true}, // two overlapping words
        {"a_very_long_result_name.int", "A_VERY_LONG_RESULT_NAME.INT", true},
        {"@", "`", false}, // the neighbours of the capitals and the small letters
        {"[", "{", false},
        {"a@b", "A`B", false},
        {"\xC4rger", "\xE4rger", false}, // letters beyond ASCII keep their case
        {"abcdefgh1", "abcdefgh2", false},
        {"abcdefghijklmnop", "abcdefghijklmnoq", false},
        {"abc", "abcd", false},
        {"ab\0c"s, "ab\0d"s, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(namesEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
        // Names that compare equal must also hash equal, or a hashed lookup would miss a
        // differently cased spelling.
        if (c.equal) {
            EXPECT_EQ(nameHash(c.a), nameHash(c.b)) << c.a;
        }
    }
    // The prefixes Sys., Env. and Par. count in any letter case and only with their dot. Neither
    // "Sys" nor "Sys_Date" counts, and neither does an arbitrary dotted name.
    EXPECT_TRUE(hasGlobalPrefix("sys.Date"));
    EXPECT_TRUE(hasGlobalPrefix("ENV.PATH"));
    EXPECT_TRUE(hasGlobalPrefix("Par."));
    EXPECT_FALSE(hasGlobalPrefix("Sys"));
    EXPECT_FALSE(hasGlobalPrefix("Sys_Date"));
    EXPECT_FALSE(hasGlobalPrefix("due.year"));
}

// A store of hundreds of variables answers every lookup as a plain search in order would: the
// first variable of a name in any letter case, after writes, appended duplicates, removals,
// copies and clearing.
TEST(VarlistTest, LargeStoresFindTheFirstVariableOfANameAsAnOrderedSearchWould) {
    // 300 names are built from 1 to 21 copies of 'a', a dot and the index, so many names share
    // long common stretches and differ in length. "Zeta" and two single bytes beyond ASCII are
    // added, and those two must stay distinct names.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        names.push_back(std::string(static_cast<std::size_t>(1 + i % 21), 'a') + "." +
                        std::to_string(i));
    }
    names.push_back("Zeta");
    names.push_back("\xC4");
    names.push_back("\xE4");
    // Upper-cases each letter whose turn comes up with the low bit of pattern set. The pattern
    // rotates one bit per character, and pattern 0 leaves the name as it is.
    const auto anyCase = [](std::string name, unsigned pattern) {
        for (char& c : name) {
            if (std::isalpha(static_cast<unsigned char>(c)) && (pattern & 1) != 0) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            pattern = pattern >> 1 | pattern << 31;
        }
        return name;
    };
    using Model = std::vector<std::pair<std::string, std::string>>;
    // This is the reference lookup: a linear search for the first model entry whose name matches
    // without regard to ASCII case.
    const auto firstOf = [](auto& model, std::string_view name) {
        return std::find_if(model.begin(), model.end(),
                            [name](const auto& v) { return namesEqual(v.first, name); });
    };
    VARLIST store;
    Model model;
    // Writers through slots must land where writers by name do, whatever happened in between.
    std::map<std::string, VariableSlot> slots;
    // The fixed seed makes a failure repeat at the same step number.
    std::mt19937 random(7);
    for (int step = 0; step < 4000; ++step) {
        const std::string name = anyCase(names[random() % names.size()], random());
        const std::string value = std::to_string(step);
        // Cases 0 to 3 each take about a tenth of the steps and writes take the other six tenths.
        // Clearing happens in only one of twenty case-3 steps, so the store grows into the
        // hundreds.
        switch (random() % 10) {
        case 0: // a duplicate appended stays behind the first of its name
            store.append(VARIABLE(name));
            model.emplace_back(name, "");
            break;
        case 1:
            store.remove(name);
            if (auto it = firstOf(model, name); it != model.end()) {
                model.erase(it);
            }
            break;
        case 2: {
            // The copy gets a value that only it holds. After assigning the copy back and removing
            // the name, the store must look as if only the removal of the first match had
            // happened.
            VARLIST copy = store;
            copy.setText(name, "copy only");
            store = copy;
            store.remove(name);
            if (auto it = firstOf(model, name); it != model.end()) {
                model.erase(it);
            }
            break;
        }
        case 3:
            if (random() % 20 == 0) {
                store.clear();
                model.clear();
            }
            break;
        default:
            if (random() % 2 == 0) {
                store.setText(name, value);
            } else {
                // try_emplace builds a slot only when that spelling is first seen. Later steps
                // write through the same slot.
                store.setText(slots.try_emplace(name, name).first->second, value);
            }
            // The model updates the first match or appends a new entry, which is the rule setText
            // must follow.
            if (auto it = firstOf(model, name); it != model.end()) {
                it->second = value;
            } else {
                model.emplace_back(name, value);
            }
        }
        // After every step the sizes must agree. A lookup of the step's name, and of a list name
        // in its stored case, must return the model's first match with its value.
        ASSERT_EQ(store.size(), model.size()) << "step " << step;
        for (const std::string& probe : {name, anyCase(names[step % names.size()], 0)}) {
            const auto expected = firstOf(model, probe);
            const VARIABLE* found = store.find(probe);
            ASSERT_EQ(found != nullptr, expected != model.end()) << probe << " step " << step;
            if (found != nullptr) {
                ASSERT_EQ(found->name(), expected->first) << "step " << step;
                ASSERT_EQ(found->text(), expected->second) << "step " << step;
            }
        }
    }
    // Finally, the store's whole order must equal the model's.
    for (std::size_t i = 0; i < model.size(); ++i) {
        EXPECT_EQ(store.variables()[i].name(), model[i].first);
    }
}

// Each read of a missing name gives its kind's empty value: a null pointer, None, zero length,
// nullopt, empty bytes or zero.
TEST(VarlistTest, MissingVariablesReadAsNothing) {
    VARLIST store;
    EXPECT_EQ(store.find("X"), nullptr);
    EXPECT_EQ(store.typeOf("X"), DataType::None);
    EXPECT_EQ(store.textLength("X"), 0u);
    EXPECT_EQ(store.textOf("X"), std::nullopt);
    EXPECT_EQ(store.bytesOf("X"), "");
    EXPECT_EQ(store.numberOf("X"), 0);
    EXPECT_EQ(store.realOf("X"), 0.0);
    store.remove("X"); // no effect, no failure
    EXPECT_TRUE(store.empty());
}

TEST(VarlistTest, BinaryValuesKeepZeroBytes) {
    VARLIST store;
    const std::string bytes = "a\0b\0"s;
    store.setBytes("Blob", bytes);
    EXPECT_EQ(store.bytesOf("blob"), bytes);
    // textLength counts all four bytes, zero bytes included, while the text view stops at the
    // first zero.
    EXPECT_EQ(store.textLength("blob"), 4u);
    EXPECT_EQ(store.textOf("blob"), "a");
}

TEST(VariableTest, LargeValuesAreSharedByCopiesAndNeverWrittenTo) {
    // A value of kSharedValueSize bytes goes into a shared buffer, and one byte less stays
    // unshared, as sharedValue shows for each size.
    for (const std::size_t size : {kSharedValueSize - 1, kSharedValueSize}) {
        const std::string value(size, 'v');
        // The result has size - 2 + 2 = size bytes, so textLength still equals size even though
        // text() ends at the zero byte.
        const std::string bytes = value.substr(2) + "\0z"s; // as many bytes, text cut short
        for (VARIABLE variable : {text(value), binary(bytes)}) {
            const bool isText = variable.type() == DataType::Text;
            const std::string shown = isText ? value : value.substr(2);
            EXPECT_EQ(variable.sharedValue() != nullptr, size == kSharedValueSize) << size;
            EXPECT_EQ(variable.text(), shown);
            EXPECT_EQ(variable.bytes(), isText ? value : bytes);
            EXPECT_EQ(variable.textLength(), size);
            const VARIABLE copy = variable;
            // A copy points at the same bytes exactly when the value is shared.
            EXPECT_EQ(copy.valueBytes().data() == variable.valueBytes().data(),
                      variable.sharedValue() != nullptr);
            // The new value is taken from a view into the variable's own bytes, and the copy keeps
            // the old text. This shows that a shared buffer is replaced, not written in place.
            variable.setText(variable.valueBytes().substr(1)); // from its own bytes
            EXPECT_EQ(variable.text(), shown.substr(1));
            EXPECT_EQ(copy.text(), shown);
        }
    }
    // A holder of the buffer keeps its bytes whatever the variable gets next.
    VARIABLE variable = text(std::string(kSharedValueSize, 'a'));
    // The held pointer keeps the first buffer alive. Later writes give the variable a new buffer
    // or none, and never change the held bytes.
    const std::shared_ptr<const std::string> held = variable.sharedValue();
    variable.setText(std::string(kSharedValueSize, 'b'));
    variable.setInteger(3);
    EXPECT_EQ(*held, std::string(kSharedValueSize, 'a'));
    EXPECT_EQ(variable.sharedValue(), nullptr);
    EXPECT_EQ(variable.text(), "3");
    // A large Text ending early at a zero byte is a small one.
    EXPECT_EQ(text("x\0"s + std::string(kSharedValueSize, 'y')).sharedValue(), nullptr);
}

TEST(VarlistTest, ResultNamesUseTheQualifierUnlessBlank) {
    // Blank or whitespace-only qualifiers give the bare name. 195 q's plus "." plus "Name" would
    // make 200 characters, so the joined name is limited to 199.
    EXPECT_EQ(resultName("Copy1", "FilesCopied"), "Copy1.FilesCopied");
    EXPECT_EQ(resultName("", "FilesCopied"), "FilesCopied");
    EXPECT_EQ(resultName(" \t", "FilesCopied"), "FilesCopied");
    EXPECT_EQ(resultName(std::string(195, 'q'), "Name").size(), 199u);

    VARLIST store;
    // The result setters store under the joined name, so "copy1.files" finds it. removeResult
    // matches both parts without regard to case.
    store.setIntegerOfResult("Copy1", "Files", 3);
    store.setTextOfResult("", "Plain", "p");
    store.setBytesOfResult("Q", "Raw", "r");
    store.setDoubleOfResult("Q", "Ratio", 0.5);
    EXPECT_EQ(store.numberOf("copy1.files"), 3);
    EXPECT_EQ(store.textOf("Plain"), "p");
    EXPECT_EQ(store.typeOf("Q.Raw"), DataType::Binary);
    EXPECT_EQ(store.realOf("Q.Ratio"), 0.5);
    store.removeResult("copy1", "FILES");
    EXPECT_EQ(store.find("Copy1.Files"), nullptr);
    EXPECT_EQ(store.size(), 3u);
}

TEST(VarlistTest, CopyVariableTakesTheValueButKeepsTheTargetWidth) {
    VARLIST store;
    store.setInteger("Source", 7);
    store.setInteger("Target", 1);
    store.find("Target")->setWidth(3);
    // The target comes first. Its width of 3 survives, so the source's 7 reads "007". The type
    // follows the source, a missing source creates the target as empty Text, and copying a
    // variable onto itself leaves it unchanged.
    store.copyVariable("target", "source");
    EXPECT_EQ(store.textOf("Target"), "007");

    store.setText("Words", "hello");
    store.copyVariable("Target", "Words");
    EXPECT_EQ(store.typeOf("Target"), DataType::Text);
    EXPECT_EQ(store.textOf("Target"), "hello");

    store.copyVariable("New", "Missing");
    EXPECT_EQ(store.typeOf("New"), DataType::Text);
    EXPECT_EQ(store.textOf("New"), "");

    store.copyVariable("Words", "Words");
    EXPECT_EQ(store.textOf("Words"), "hello");
}

// Copy construction and copyFrom give independent stores. copyFrom drops the earlier content
// ("Old") and takes the return code. clear empties the variables but leaves the return code.
TEST(VarlistTest, CopiesAreIndependentAndClearKeepsTheReturnCode) {
    VARLIST original;
    original.setText("A", "1");
    original.setReturnCode(returncode::kTimeout);

    VARLIST copied = original;
    VARLIST assigned;
    assigned.setText("Old", "x");
    assigned.copyFrom(original);
    copied.setText("A", "2");
    assigned.setText("B", "3");

    EXPECT_EQ(original.textOf("A"), "1");
    EXPECT_EQ(original.size(), 1u);
    EXPECT_EQ(assigned.returnCode(), returncode::kTimeout);
    EXPECT_EQ(assigned.find("Old"), nullptr);
    EXPECT_EQ(copied.textOf("A"), "2");

    original.clear();
    EXPECT_TRUE(original.empty());
    EXPECT_EQ(original.returnCode(), returncode::kTimeout);
}

TEST(VarlistTest, DescribeMarksTextAndBinaryAndCutsLongValues) {
    VARLIST store;
    store.setText("T", "abc");
    store.setInteger("N", 7);
    // Entries are joined by ", ", Text is quoted and numbers are bare.
    EXPECT_EQ(store.describe(), "T=\"abc\", N=7");

    store.setBytes("B", "xy\0z"s);
    store.setDouble("D", 0.25);
    store.setText("Long", std::string(100, 'a'));
    store.setText("Short", std::string(99, 'b'));
    // Binary is bracketed and ends at its first zero byte. A value of 100 characters or more shows
    // its first 100 followed by "...", while 99 show whole. describe(5) cuts the whole output to 5
    // characters, and an empty store gives "".
    EXPECT_EQ(store.describe(), "T=\"abc\", N=7, B=[xy], D=0.25, Long=\"" + std::string(100, 'a') +
                                    "...\", Short=\"" + std::string(99, 'b') + "\"");
    EXPECT_EQ(store.describe(5), "T=\"ab");
    EXPECT_EQ(VARLIST().describe(), "");

    // Long values, kept in shared buffers, are cut alike; Binary ends at its first zero byte.
    VARLIST large;
    large.setText("Doc", std::string(100'000, 'd'));
    // Binary is measured up to its first zero. 100 bytes before the zero get the marker, 99 do
    // not, and the 9,000 bytes after the zero never count.
    large.setBytes("Zero100", std::string(100, 'z') + '\0' + std::string(9'000, 'y'));
    large.setBytes("Zero99", std::string(99, 'z') + '\0' + std::string(9'000, 'y'));
    EXPECT_EQ(large.describe(), "Doc=\"" + std::string(100, 'd') + "...\", Zero100=[" +
                                    std::string(100, 'z') + "...], Zero99=[" +
                                    std::string(99, 'z') + "]");
}

TEST(VarlistTest, ReturnCodeAndTypeTextsComeFromTheCatalogue) {
    const Catalogue catalogue = Catalogue::fromText("[RETURNCODES]\nOk=Erfolg\nError=Fehler\n"
                                                    "Timeout=Zeit\nOutOfData=Keine Daten\n"
                                                    "[DATATYPES]\nText=Zeichen\nInteger=Zahl\n");
    // Codes 1 to 4 take the Ok, Error, Timeout and OutOfData entries. 0, 5 and -1 have no entry
    // and give empty text.
    const std::pair<int, std::string> codes[] = {
        {0, ""}, {1, "Erfolg"}, {2, "Fehler"}, {3, "Zeit"}, {4, "Keine Daten"}, {5, ""}, {-1, ""}};
    for (const auto& [code, expected] : codes) {
        EXPECT_EQ(returnCodeText(code, catalogue), expected) << code;
    }
    VARLIST store;
    store.setReturnCode(returncode::kError);
    EXPECT_EQ(store.returnCodeText(catalogue), "Fehler");

    store.setText("Name", "value");
    store.setInteger("Count", 4);
    store.find("Count")->setWidth(2);
    store.append(VARIABLE("Empty"));
    // Each variable gives one row. The value honours the width ("04"), and the type name comes
    // from DATATYPES. A variable with no value gets an empty type name.
    const auto rows = store.rows(catalogue);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Name");
    EXPECT_EQ(rows[0].value, "value");
    EXPECT_EQ(rows[0].typeName, "Zeichen");
    EXPECT_EQ(rows[1].value, "04");
    EXPECT_EQ(rows[1].typeName, "Zahl");
    EXPECT_EQ(rows[2].typeName, "");

    // A document shows as its beginning; the list is for people to read.
    store.setText("Doc", std::string(100'000, 'd'));
    store.setText("Exact", std::string(1'000, 'e'));
    store.setBytes("Bin", std::string(2'000, 'b') + '\0' + "tail");
    const auto longRows = store.rows(catalogue);
    ASSERT_EQ(longRows.size(), 6u);
    // Rows 3 to 5 are Doc, Exact and Bin. Values are cut at 1,000 characters with "...", and
    // exactly 1,000 show whole. Bin's zero byte comes only after 2,000 bytes, so the cut applies
    // to it as well.
    EXPECT_EQ(longRows[3].value, std::string(1'000, 'd') + "...");
    EXPECT_EQ(longRows[4].value, std::string(1'000, 'e'));
    EXPECT_EQ(longRows[5].value, std::string(1'000, 'b') + "...");
}

TEST(ResultWriterTest, ClearsFirstThenSetsTheCodeAndWritesOnlyWithCreateVars) {
    struct Case {
        bool clearVars;
        bool createVars;
        std::size_t expectedSize;
    };
    // Sizes count "Earlier" and "Obj.Count": clearVars removes the first, and only createVars adds
    // the second, giving 1, 0, 2 and 1.
    const Case cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 2}, {true, true, 1}};
    for (const Case& c : cases) {
        VARLIST store;
        store.setText("Earlier", "x");
        ResultWriter writer(store, {"Obj", c.clearVars, c.createVars}, returncode::kOk);
        writer.setInteger("Count", 5);
        // The return code is set in every case, including those where nothing is written.
        EXPECT_EQ(store.returnCode(), returncode::kOk);
        EXPECT_EQ(store.size(), c.expectedSize) << c.clearVars << c.createVars;
        EXPECT_EQ(store.find("Obj.Count") != nullptr, c.createVars);
    }
}

} // namespace
} // namespace ravelin
