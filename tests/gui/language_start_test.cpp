/*
 * Checks how the shell environment picks its language at start: from the locale variables when no
 * settings name one, with a stored machine choice beating the locale and a stored user choice
 * beating both. LocaleScope sets LC_ALL, LC_MESSAGES and LANG for one case and puts the old values
 * back afterwards. The fixture builds every SettingsStore on a user and a machine folder inside a
 * temporary folder, and choose writes a settings file into one of them. The second test takes
 * write access to the machine folder away, runs a switch of language as an unprivileged user and
 * checks that only the user's settings change.
 */
#include "core/resource_strings.h"
#include "platform/settings_store.h"
#include "shell/main_window.h"
#include "support/temporary_folder.h"
#include "support/unprivileged.h"
#include "widgets/shell_environment.h"

#include <QMenuBar>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace ravelin::testing {
namespace {

// choose writes its files under the matching Software/Test folder of each hive, and the tests read
// them back through stores built on this root.
constexpr std::string_view kRoot = "Software\\Test";

// Sets the locale's variables for its scope and puts the old values back.
class LocaleScope {
public:
    // The three variables are saved and set in this order; a null argument unsets its variable
    // rather than setting it to an empty string.
    LocaleScope(const char* lcAll, const char* lcMessages, const char* lang) {
        set("LC_ALL", lcAll);
        set("LC_MESSAGES", lcMessages);
        set("LANG", lang);
    }
    ~LocaleScope() {
        // A variable that was unset before the scope is unset again, not left set to an empty
        // value.
        for (const auto& [name, value] : m_saved) {
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        }
    }
    // Copying is refused so the saved values are put back only once, by a single destructor.
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // nullopt marks a variable that did not exist, which the destructor needs to tell apart
        // from one that held an empty string.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

class DesktopLanguageTest : public ::testing::Test {
protected:
    // Each call makes a fresh store, so it reads whatever the files hold at that moment.
    SettingsStore store() const { return SettingsStore(user(), machine(), kRoot); }
    std::filesystem::path user() const { return folder.path() / "user"; }
    std::filesystem::path machine() const { return folder.path() / "machine"; }
    // hive is a folder name, "user" or "machine"; the file is replaced whole, so it names only
    // ApplicationLanguage.
    void choose(const std::string& hive, int code) {
        folder.write(hive + "/Software/Test/settings.ini",
                     "[Settings]\nApplicationLanguage=" + std::to_string(code) + "\n");
    }

    TemporaryFolder folder;
};

TEST_F(DesktopLanguageTest, WithoutAChoiceTheLocaleDecidesAndTheUsersChoiceWins) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int userChoice;    // 0: none
        int machineChoice; // 0: none
        int expected;
    };
    // Traces: LC_MESSAGES de_AT beats LANG en_GB and gives German; LC_ALL "C" beats both German
    // variables and gives English; fr_FR and no locale at all both give English; a machine choice
    // of German beats an en_US locale; a user choice of English beats a German machine choice and
    // a German locale.
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", 0, 0, kLanguageGerman},
        {nullptr, "de_AT.UTF-8", "en_GB.UTF-8", 0, 0, kLanguageGerman},
        {"C", "de_DE.UTF-8", "de_DE.UTF-8", 0, 0, kLanguageEnglish},
        {nullptr, nullptr, "fr_FR.UTF-8", 0, 0, kLanguageEnglish},
        {nullptr, nullptr, nullptr, 0, 0, kLanguageEnglish},
        {nullptr, nullptr, "en_US.UTF-8", 0, kLanguageGerman, kLanguageGerman},
        {nullptr, nullptr, "de_DE.UTF-8", kLanguageEnglish, kLanguageGerman, kLanguageEnglish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.lang ? c.lang : "-") << ' ' << c.userChoice << ' ' << c.machineChoice);
        // Both hives are emptied each round so a choice written for an earlier case cannot leak
        // into this one.
        std::filesystem::remove_all(user());
        std::filesystem::remove_all(machine());
        if (c.userChoice != 0) {
            choose("user", c.userChoice);
        }
        if (c.machineChoice != 0) {
            choose("machine", c.machineChoice);
        }
        // Declared before env so the environment is built under this case's locale; the old values
        // come back at the end of each round.
        const LocaleScope locale(c.lcAll, c.lcMessages, c.lang);
        ShellEnvironment env(RAVELIN_BIN_DIR, Branding{}, store());
        EXPECT_EQ(env.languageCode(), c.expected);
        // The string table follows the language too: the same string reads "&Datei" in German and
        // "&File" otherwise.
        EXPECT_EQ(env.text(14090), c.expected == kLanguageGerman ? "&Datei" : "&File");
    }
}

// A person who may not write the machine's settings still switches the language in the frame and
// finds it again at the next start; the machine's choice stays as the administrator left it.
TEST_F(DesktopLanguageTest, AUserWithoutWriteAccessToTheMachinesSettingsKeepsTheirChoice) {
    // The machine's choice is written while the folder is still writable.
    choose("machine", kLanguageGerman);
    std::filesystem::create_directories(user());
    // The temporary folder must be traversable by the other user to reach its user folder.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    // The user folder is handed to the unprivileged user so it can write its settings there.
    ASSERT_EQ(::chown(user().c_str(), unprivilegedUid(), unprivilegedGid()), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(machine())) {
        if (entry.is_directory()) {
            // Every folder below the machine folder, and the machine folder itself afterwards,
            // becomes read-only, so nothing new can be created in the machine hive.
            ASSERT_EQ(::chmod(entry.path().c_str(), 0555), 0);
        }
    }
    ASSERT_EQ(::chmod(machine().c_str(), 0555), 0);

    // Each failing step returns its own number, so outcome says which step failed: 1 the start
    // language, 2 the switch, 3 the menu text, 4 the restart.
    const int outcome = runUnprivileged([this] {
        {
            ShellEnvironment env(RAVELIN_BIN_DIR, Branding{}, store());
            if (env.languageCode() != kLanguageGerman) {
                return 1;
            }
            MainWindow window(env);
            if (!window.switchLanguage(kLanguageEnglish)) {
                return 2;
            }
            if (window.menuBar()->actions().front()->text() != QStringLiteral("&File")) {
                return 3;
            }
        }
        // The new environment reads the choice the switch wrote into the user hive.
        const ShellEnvironment again(RAVELIN_BIN_DIR, Branding{}, store());
        return again.languageCode() == kLanguageEnglish ? 0 : 4;
    });
    EXPECT_EQ(outcome, 0);
    // The machine hive keeps German and never gets a ServerLanguage, while the read without a hive
    // argument finds English.
    EXPECT_EQ(store().readLong("Settings", "ApplicationLanguage", 0, Hive::Machine),
              kLanguageGerman);
    EXPECT_EQ(store().readLong("Settings", "ServerLanguage", 0, Hive::Machine), 0);
    EXPECT_EQ(store().readLong("Settings", "ApplicationLanguage", 0), kLanguageEnglish);
}

} // namespace
} // namespace ravelin::testing
