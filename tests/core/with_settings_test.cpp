// The settings base of the object kinds: the text forms of its codecs and how it shares the
// property ids with the common part of every object.

#include "core/clock.h"
#include "core/kind_table.h"
#include "core/object_families.h"
#include "core/password_scramble.h"
#include "core/taskpool.h"
#include "core/with_settings.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// A nested struct shows that a codec can reach a member of a member, as the Retries row does.
struct Limits {
    int retries = 0;
};

struct SampleSettings {
    int count = 0;
    bool enabled = false;
    std::string note{};
    std::string account{};  // at most 8 characters
    std::string password{}; // at most 8 characters
    int speed = 0;
    int unit = 0;
    DATETIME day{};
    Limits limits{};
};

// Reading matches these words without regard to case ("FAST") and writes the table's spelling. An
// unknown word reads as 0, which writes as empty text.
constexpr KeywordCode kSpeeds[] = {{"slow", 1}, {"fast", 2}};

class SampleAction final : public WithSettings<ACTION, SampleSettings> {
public:
    // Ids start at 100 and run to kPropUnit = 108. They go through the same SetProperty and
    // GetProperty as OBJECT's common ids such as kPropName.
    enum PropertyId {
        kPropCount = 100,
        kPropPassword,
        kPropAccount,
        kPropDay,
        kPropEnabled,
        kPropNote,
        kPropRetries,
        kPropSpeed,
        kPropUnit,
    };
    using WithSettings::WithSettings;
    PropertyTable ownProperties() const override { return kTable; }

private:
    using S = SampleSettings;
    using enum PropertyStorage;
    // The rows are in name order, which the static_assert checks at compile time. Lookups by name
    // are case-sensitive, as the test of "count" shows.
    static constexpr auto kTable = settingsTable<S>({
        {"Account", kPropAccount, Attribute, codec::text<&S::account>(8)},
        {"Count", kPropCount, Attribute, codec::integer<&S::count>()},
        {"Day", kPropDay, ChildElement, codec::date<&S::day>()},
        {"Enabled", kPropEnabled, Attribute, codec::flag<&S::enabled>()},
        {"Note", kPropNote, ChildElement, codec::text<&S::note>()},
        {"Password", kPropPassword, Attribute, codec::password<&S::password>(8)},
        {"Retries", kPropRetries, Attribute, codec::integer<&S::limits, &Limits::retries>()},
        {"Speed", kPropSpeed, Attribute, codec::keyword<&S::speed>(kSpeeds)},
        {"Unit", kPropUnit, Attribute, codec::timeUnit<&S::unit>()},
    });
    static_assert(isSortedByName(kTable));
};

// Any code will do: the table holds this kind only.
constexpr KindCode kSample = KindCode::Run;

// The table is built once, on the first call, and holds a single kind.
const KindTable& sampleKinds() {
    static constexpr KindInfo rows[] = {
        {"SAMPLE", kSample, ObjectFamily::Action, 1, "Probe", &makeObject<SampleAction>},
    };
    static const KindTable table(rows);
    return table;
}

// Members are initialised in declaration order: the job first, then the object it creates, then a
// reference into that object. The object is never appended to the job.
class WithSettingsTest : public ::testing::Test {
protected:
    TASKPOOL job{sampleKinds()};
    std::unique_ptr<OBJECT> object = job.createObject(kSample);
    SampleAction& sample = static_cast<SampleAction&>(*object);

    // The text the property holds after value was read into it (as the job file reader does).
    std::string readBack(std::string_view name, std::string_view value) {
        // A return of 0 means the text was taken. "(none)" and "(no row)" tell a missing value
        // from a missing table row in a failure message.
        EXPECT_EQ(sample.SetPropertyByName(name, value), 0) << name;
        const PropertyEntry* entry = findProperty(sample.ownProperties(), name);
        return entry != nullptr ? sample.GetProperty(entry->id).value_or("(none)") : "(no row)";
    }
};

TEST_F(WithSettingsTest, EachCodecReadsAndWritesItsTextForm) {
    struct Case {
        const char* name;
        const char* read;
        const char* written;
    };
    // Count reads the leading number after spaces, ignores the rest and saturates at the int
    // maximum. Enabled writes 1 for any nonzero value. Account keeps 8 characters, Unit is written
    // capitalised, and Day pads month and day to two digits.
    const Case cases[] = {
        {"Count", "  -12abc", "-12"},
        {"Count", "+7", "7"},
        {"Count", "x1", "0"},
        {"Count", "99999999999", "2147483647"},
        {"Enabled", "2", "1"},
        {"Enabled", "no", "0"},
        {"Note", "two\r\nlines & <tags>", "two\r\nlines & <tags>"},
        {"Account", "administrator", "administ"},
        {"Speed", "FAST", "fast"},
        {"Speed", "turbo", ""},
        {"Unit", "minutes", "Minutes"},
        {"Unit", "fortnights", ""},
        {"Day", "2024-2-29", "2024-02-29"},
        {"Retries", "3", "3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readBack(c.name, c.read), c.written) << c.name << " " << c.read;
    }
    // The last Speed row read "turbo".
    EXPECT_EQ(sample.settings().speed, 0); // an unknown keyword reads as 0
    EXPECT_EQ(sample.settings().limits.retries, 3);
}

TEST_F(WithSettingsTest, PasswordsArePlainInMemoryAndScrambledInTheFileForm) {
    // The file form is scrambled. Reading it stores the plain text, GetProperty scrambles again,
    // and the 8-character limit applies to the plain text ("much too").
    ASSERT_EQ(sample.SetPropertyByName("Password", scramblePassword("s3cret")), 0);
    EXPECT_EQ(sample.settings().password, "s3cret");
    const std::string stored = sample.GetProperty(SampleAction::kPropPassword).value_or("");
    EXPECT_EQ(stored, scramblePassword("s3cret"));
    EXPECT_NE(stored, "s3cret");

    sample.SetPropertyByName("Password", scramblePassword("much too long"));
    EXPECT_EQ(sample.settings().password, "much too");
}

TEST_F(WithSettingsTest, CommonIdsReachTheObjectAndUnknownOnesNothing) {
    EXPECT_EQ(sample.SetProperty(OBJECT::kPropName, "Probe 2"), 0);
    EXPECT_EQ(sample.name(), "Probe 2");
    EXPECT_EQ(sample.GetProperty(OBJECT::kPropName), "Probe 2");
    EXPECT_EQ(sample.SetProperty(SampleAction::kPropCount, "5"), 0);
    EXPECT_EQ(sample.settings().count, 5);

    // -1 marks an id or name that neither the table nor the common part knows, and the setting
    // stays unchanged.
    EXPECT_EQ(sample.SetProperty(999, "1"), -1);
    EXPECT_EQ(sample.GetProperty(999), std::nullopt);
    EXPECT_EQ(sample.SetPropertyByName("count", "1"), -1); // names are case-sensitive
    EXPECT_EQ(sample.settings().count, 5);
}

TEST_F(WithSettingsTest, NewSettingsMarkTheJobModified) {
    // Even an object that was never appended marks its job as modified when it gets new settings.
    job.setModified(false);
    sample.setSettings({.count = 3, .note = "n"});
    EXPECT_TRUE(job.modified());
    EXPECT_EQ(sample.settings().count, 3);
    EXPECT_EQ(sample.settings().note, "n");
}

} // namespace
} // namespace ravelin
