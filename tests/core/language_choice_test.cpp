/*
 * Tests how the program picks its language at start and how a user's choice is stored.
 * languageOfLocale reads the usual locale variables; startLanguage prefers a language stored in
 * the user's settings, then one in the machine's, and falls back to the locale. The fixture sets
 * LC_ALL to German, so any fallback shows up as German, and it keeps user and machine settings in
 * separate temporary folders. The last test writes the choice while running as an unprivileged
 * user who may not write the machine's settings.
 */
#include "core/language_choice.h"
#include "core/resource_strings.h"
#include "platform/settings_store.h"
#include "support/temporary_folder.h"
#include "support/unprivileged.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// Settings path under both the user and the machine folders; its backslash parts become folder
// levels, as the file path written by writeMachineChoice shows.
constexpr std::string_view kRoot = "Software\\Ravelin";

TEST(LanguageOfLocale, FirstSetVariableNamesTheLanguage) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int expected;
    };
    // Arguments go in the order LC_ALL, LC_MESSAGES, LANG; nullptr means unset. An empty value
    // counts as unset, so the next variable decides.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, kLanguageEnglish},
        {"", "", "de_DE.UTF-8", kLanguageGerman},
        {nullptr, nullptr, "de", kLanguageGerman},
        {nullptr, nullptr, "de@euro", kLanguageGerman},
        {"C", nullptr, "de_DE.UTF-8", kLanguageEnglish}, // LC_ALL overrides the others
        {"", "de_AT.UTF-8", "en_GB.UTF-8", kLanguageGerman},
        {"", "en_US.UTF-8", "de_DE.UTF-8", kLanguageEnglish},
        {nullptr, nullptr, "fr_FR.UTF-8", kLanguageEnglish},
        {nullptr, nullptr, "deu", kLanguageEnglish}, // not the code "de"
        {nullptr, nullptr, "POSIX", kLanguageEnglish},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(languageOfLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << ' ' << (c.lcMessages ? c.lcMessages : "-") << ' '
            << (c.lang ? c.lang : "-");
    }
}

class LanguageChoiceTest : public testing::Test {
protected:
    void SetUp() override {
        // LC_ALL is process-wide, so its old value is saved and put back in TearDown, so that
        // other tests see the environment unchanged.
        const char* saved = std::getenv("LC_ALL");
        m_savedLcAll = saved ? std::optional<std::string>(saved) : std::nullopt;
        ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    }
    void TearDown() override {
        m_savedLcAll ? ::setenv("LC_ALL", m_savedLcAll->c_str(), 1) : ::unsetenv("LC_ALL");
    }
    SettingsStore store() const {
        return SettingsStore(m_folder.path() / "user", m_folder.path() / "machine", kRoot);
    }
    // Writes the machine's choice straight into its settings file, bypassing storeLanguageChoice.
    void writeMachineChoice(long code) const {
        m_folder.write("machine/Software/Ravelin/settings.ini",
                       "[Settings]\nApplicationLanguage=" + std::to_string(code) + "\n");
    }

    TemporaryFolder m_folder;
    std::optional<std::string> m_savedLcAll;
};

TEST_F(LanguageChoiceTest, UserChoiceWinsOverTheMachinesWhichWinsOverTheLocale) {
    // With no choice stored anywhere, the fixture's German LC_ALL decides.
    EXPECT_EQ(startLanguage(store()), kLanguageGerman); // nothing chosen: the locale
    writeMachineChoice(kLanguageEnglish);
    EXPECT_EQ(startLanguage(store()), kLanguageEnglish);
    auto settings = store();
    // storeLanguageChoice writes the user's setting and returns true on success.
    ASSERT_TRUE(storeLanguageChoice(settings, kLanguageGerman));
    EXPECT_EQ(startLanguage(store()), kLanguageGerman);
    // The service's language follows where the machine's settings may be written.
    EXPECT_EQ(store().readLong("Settings", "ServerLanguage", 0, Hive::Machine), kLanguageGerman);
}

TEST_F(LanguageChoiceTest, StoredValuesThatAreNoLanguageCountAsNotChosen) {
    // Zero, a negative number, a word and an out-of-range number each fall back to the locale,
    // which is German here.
    for (const char* stored : {"0", "-44", "English", "100000"}) {
        m_folder.write("user/Software/Ravelin/settings.ini",
                       std::string("[Settings]\nApplicationLanguage=") + stored + "\n");
        EXPECT_EQ(startLanguage(store()), kLanguageGerman) << stored;
    }
}

// A person who may not write the machine's settings still chooses a language and keeps it.
TEST_F(LanguageChoiceTest, UserWithoutWriteAccessToTheMachineKeepsTheirChoice) {
    writeMachineChoice(kLanguageGerman);
    const auto user = m_folder.path() / "user";
    const auto machine = m_folder.path() / "machine";
    std::filesystem::create_directories(user);
    // The folder must be traversable by the unprivileged user, who gets their own user folder
    // while every machine folder is made read-only.
    ASSERT_EQ(::chmod(m_folder.path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(user.c_str(), unprivilegedUid(), unprivilegedGid()), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(machine)) {
        if (entry.is_directory()) {
            ASSERT_EQ(::chmod(entry.path().c_str(), 0555), 0);
        }
    }
    ASSERT_EQ(::chmod(machine.c_str(), 0555), 0);

    // runUnprivileged runs the lambda as the unprivileged user and returns its result: 0 means
    // success, 1 means storing failed and 2 means the wrong language was read back.
    const int outcome = runUnprivileged([&] {
        SettingsStore settings(user, machine, kRoot);
        if (!storeLanguageChoice(settings, kLanguageEnglish)) {
            return 1;
        }
        return startLanguage(SettingsStore(user, machine, kRoot)) == kLanguageEnglish ? 0 : 2;
    });
    EXPECT_EQ(outcome, 0);
    // The machine's ServerLanguage could not be written, so reading it gives the default 0.
    EXPECT_EQ(store().readLong("Settings", "ServerLanguage", 0, Hive::Machine), 0);
    // Read as the test's own user, the stored user choice, English, still beats the machine's
    // German.
    EXPECT_EQ(startLanguage(store()), kLanguageEnglish);
}

} // namespace
} // namespace ravelin
