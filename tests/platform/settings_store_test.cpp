/*
 * Tests a settings store that keeps one settings.ini per hive, in folders chosen by environment
 * variables, with the backslash-separated root key turned into nested folders. The fixture points
 * both hives into a temporary folder before each test, so SettingsStore::open and hiveFolder
 * resolve there and never touch the real configuration. Most tests write through one store, then
 * open a fresh store to read back what reached disk. Others check concurrent stores, forked
 * writers, rejected names, unwritable paths and the bounded recent list. ScopedVariable restores
 * any other variable a test changes.
 */
#include "platform/settings_store.h"
#include "support/temporary_folder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// Each backslash-separated part becomes one folder level below the hive folder, as userFile spells
// out.
constexpr std::string_view kRoot = "Software\\Tarnis Software\\Varnholt";

// Puts an environment variable back as it was.
class ScopedVariable {
public:
    // The value is taken at construction, so the destructor restores whatever was there before the
    // test changed it.
    explicit ScopedVariable(const char* name) : m_name(name) {
        const char* value = std::getenv(name);
        // Kept apart from m_value so that an unset variable is unset again, instead of being
        // restored as set but empty.
        m_had = value != nullptr;
        m_value = m_had ? value : "";
    }
    ~ScopedVariable() { m_had ? ::setenv(m_name, m_value.c_str(), 1) : ::unsetenv(m_name); }
    // Copying is deleted so that only one destructor restores the variable.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    bool m_had = false;
    std::string m_value;
};

class SettingsStoreTest : public testing::Test {
protected:
    // Both hives are redirected for every test; TearDown unsets them again rather than restoring
    // any earlier values.
    void SetUp() override {
        ::setenv("RAVELIN_USER_CONFIG_DIR", (m_folder.path() / "user").c_str(), 1);
        ::setenv("RAVELIN_MACHINE_CONFIG_DIR", (m_folder.path() / "machine").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("RAVELIN_USER_CONFIG_DIR");
        ::unsetenv("RAVELIN_MACHINE_CONFIG_DIR");
    }
    std::filesystem::path userFile() const {
        return m_folder.path() / "user" / "Software" / "Tarnis Software" / "Varnholt" /
               "settings.ini";
    }
    // Reads the raw bytes, so the tests can check the exact encoding and line layout of the file.
    static std::string contents(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TemporaryFolder m_folder;
};

TEST_F(SettingsStoreTest, HivesLiveWhereTheEnvironmentSays) {
    const auto store = SettingsStore::open(kRoot);
    EXPECT_EQ(store.filePath(Hive::User), userFile());
    EXPECT_EQ(store.filePath(Hive::Machine), m_folder.path() / "machine" / "Software" /
                                                 "Tarnis Software" / "Varnholt" / "settings.ini");
}

// With RAVELIN_USER_CONFIG_DIR unset, an absolute XDG_CONFIG_HOME is used as it is; a relative one
// is ignored, and HOME plus .config is used instead.
TEST_F(SettingsStoreTest, UserHiveFallsBackToXdgConfigHomeThenHome) {
    const ScopedVariable xdg("XDG_CONFIG_HOME");
    const ScopedVariable home("HOME");
    ::unsetenv("RAVELIN_USER_CONFIG_DIR");
    ::setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    EXPECT_EQ(SettingsStore::hiveFolder(Hive::User), "/xdg/config");
    ::setenv("XDG_CONFIG_HOME", "relative/is/invalid", 1);
    ::setenv("HOME", "/home/somebody", 1);
    EXPECT_EQ(SettingsStore::hiveFolder(Hive::User), "/home/somebody/.config");
}

TEST_F(SettingsStoreTest, RootKeyCannotLeaveTheHive) {
    // Both separators split the key, and the ".." and "." parts are dropped, so only etc and
    // Product remain beneath the user hive.
    const auto store = SettingsStore::open("..\\..\\/etc\\.\\Product");
    EXPECT_EQ(store.filePath(Hive::User),
              m_folder.path() / "user" / "etc" / "Product" / "settings.ini");
}

TEST_F(SettingsStoreTest, MissingOrMalformedValuesGiveTheDefault) {
    m_folder.write(userFile().lexically_relative(m_folder.path()),
                   "[Settings]\nMainWindWidth=wide\nFontSize=130x\nLinkBoxSize=\"-20\"\n");
    const auto store = SettingsStore::open(kRoot);
    // "wide" is not a number and "130x" has trailing text, so both give the default; the quoted
    // "-20" still parses as -20.
    EXPECT_EQ(store.readLong("Settings", "MainWindWidth", 700), 700);
    EXPECT_EQ(store.readLong("Settings", "FontSize", 130), 130);
    // Section and key are matched regardless of case.
    EXPECT_EQ(store.readLong("settings", "linkboxsize", 20), -20);
    EXPECT_EQ(store.readLong("Settings", "MainWindHeight", 500), 500);
    EXPECT_EQ(store.readString("LastUsed", "SelectPath", "none"), "none");
    // The machine hive has no file, so the value written under the user hive does not show through
    // there.
    EXPECT_EQ(store.readLong("Settings", "MainWindWidth", 1, Hive::Machine), 1);
}

TEST_F(SettingsStoreTest, WrittenValuesSurviveReopeningAndStayInTheirHive) {
    // Leading and trailing spaces, a backslash, quotes, a line feed and a non-ASCII byte must all
    // survive a write and a read unchanged.
    const std::string awkward = "  C:\\Jobs\\M\xE4rz \"neu\"\nzweite Zeile ";
    {
        auto store = SettingsStore::open(kRoot);
        EXPECT_TRUE(store.writeLong("Settings", "ApplicationLanguage", 44));
        EXPECT_TRUE(store.writeString("LastUsed", "SelectPath", awkward));
        EXPECT_TRUE(store.writeLong("Settings", "ServerLanguage", 44, Hive::Machine));
        // A second write to the same key replaces 44, so the reopened store reads 49.
        EXPECT_TRUE(store.writeLong("Settings", "ApplicationLanguage", 49));
    }
    const auto store = SettingsStore::open(kRoot);
    EXPECT_EQ(store.readLong("Settings", "ApplicationLanguage", 0), 49);
    EXPECT_EQ(store.readString("LastUsed", "SelectPath", ""), awkward);
    EXPECT_EQ(store.readLong("Settings", "ServerLanguage", 0, Hive::Machine), 44);
    // A value written to the machine hive does not appear in the user hive.
    EXPECT_EQ(store.readLong("Settings", "ServerLanguage", 0), 0);
    // The file is UTF-8 and one line per value.
    EXPECT_NE(contents(userFile()).find("M\xC3\xA4rz"), std::string::npos);
    // The line feed is stored escaped, so no line of the file begins with the value's second line.
    EXPECT_EQ(contents(userFile()).find("\nzweite"), std::string::npos);
}

TEST_F(SettingsStoreTest, WritesLeaveNoTemporaryFilesBehind) {
    auto store = SettingsStore::open(kRoot);
    for (int n = 0; n < 5; ++n) {
        ASSERT_TRUE(store.writeLong("LastUsed", "Zoom", n));
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(userFile().parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    // The lock file stays: removing it would let two writers lock different files.
    EXPECT_EQ(names, (std::vector<std::string>{"settings.ini", "settings.ini.lock"}));
}

// Each write merges into the file as it is on disk now, instead of overwriting it with the store's
// own older copy.
TEST_F(SettingsStoreTest, WritesKeepWhatAnotherProgramWroteSinceOpening) {
    auto first = SettingsStore::open(kRoot);
    auto second = SettingsStore::open(kRoot); // both read the file before either wrote
    ASSERT_TRUE(first.writeLong("Settings", "ApplicationLanguage", 44));
    ASSERT_TRUE(first.pushRecent("/jobs/first.eax"));
    ASSERT_TRUE(second.pushRecent("/jobs/second.eax"));
    ASSERT_TRUE(second.writeLong("LastUsed", "Zoom", 150));
    // By now the file holds second's Zoom and recent entry; this write keeps them and only changes
    // the language.
    ASSERT_TRUE(first.writeLong("Settings", "ApplicationLanguage", 49));

    const auto reopened = SettingsStore::open(kRoot);
    EXPECT_EQ(reopened.readLong("Settings", "ApplicationLanguage", 0), 49);
    EXPECT_EQ(reopened.readLong("LastUsed", "Zoom", 0), 150);
    EXPECT_EQ(reopened.recentList(),
              (std::vector<std::string>{"/jobs/second.eax", "/jobs/first.eax"}));
    // A store holds the file as it last wrote it.
    EXPECT_EQ(second.readLong("Settings", "ApplicationLanguage", 0), 44);
}

// Separate processes, each with its own store and its own section, write at once; every value must
// survive in the file.
TEST_F(SettingsStoreTest, ProgramsWritingAtTheSameTimeLoseNoValue) {
    constexpr int kPrograms = 3;
    constexpr int kValues = 40;
    std::vector<pid_t> children;
    for (int program = 0; program < kPrograms; ++program) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = SettingsStore::open(kRoot);
            bool ok = true;
            for (int n = 0; n < kValues; ++n) {
                // The write comes first in the expression, so every value is attempted even after
                // an earlier failure.
                ok = store.writeLong("P" + std::to_string(program), "V" + std::to_string(n), n) &&
                     ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        // The parent waits for each child before reading, so all 120 values are on disk when the
        // final store opens them.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto store = SettingsStore::open(kRoot);
    for (int program = 0; program < kPrograms; ++program) {
        for (int n = 0; n < kValues; ++n) {
            EXPECT_EQ(store.readLong("P" + std::to_string(program), "V" + std::to_string(n), -1),
                      n);
        }
    }
}

TEST_F(SettingsStoreTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    // A regular file stands where the user hive's folder would be created, so the write cannot
    // reach the disk.
    m_folder.write("blocked", "a file where a folder should be");
    SettingsStore store(m_folder.path() / "blocked", m_folder.path() / "machine", kRoot);
    EXPECT_FALSE(store.writeLong("Settings", "AutoLink", 0));
    EXPECT_TRUE(store.lastWriteError());
    EXPECT_EQ(store.readLong("Settings", "AutoLink", 1), 0); // still in force for this session

    auto good = SettingsStore::open(kRoot);
    // A ']' in a section name or an '=' in a key could not be read back from the file, so both are
    // refused, and nothing is created.
    EXPECT_FALSE(good.writeLong("Bad]Section", "AutoLink", 0));
    EXPECT_FALSE(good.writeLong("Settings", "Auto=Link", 0));
    EXPECT_FALSE(std::filesystem::exists(userFile()));
}

TEST_F(SettingsStoreTest, RecentListIsMostRecentFirstWithoutDuplicatesAndBounded) {
    auto store = SettingsStore::open(kRoot);
    EXPECT_TRUE(store.recentList().empty());
    store.pushRecent("/jobs/a.eax");
    store.pushRecent("/jobs/b.eax");
    // A duplicate moves to the front instead of being listed twice.
    store.pushRecent("/jobs/a.eax");
    EXPECT_EQ(store.recentList(), (std::vector<std::string>{"/jobs/a.eax", "/jobs/b.eax"}));

    // Twelve distinct paths are pushed in all; only the newest kRecentMax are kept.
    for (int n = 0; n < 10; ++n) {
        store.pushRecent("/jobs/" + std::to_string(n) + ".eax");
    }
    const auto reopened = SettingsStore::open(kRoot).recentList();
    ASSERT_EQ(reopened.size(), SettingsStore::kRecentMax);
    // Newest first, from 9 down to 2, makes eight entries.
    EXPECT_EQ(reopened.front(), "/jobs/9.eax");
    EXPECT_EQ(reopened.back(), "/jobs/2.eax");

    // 9, 8, 7, 6 and 4 now occupy the first five places, so index 4 holds 4.
    store.removeRecent("/jobs/5.eax"); // the others keep their order and close the gap
    const auto shortened = SettingsStore::open(kRoot).recentList();
    ASSERT_EQ(shortened.size(), SettingsStore::kRecentMax - 1);
    EXPECT_EQ(shortened.at(4), "/jobs/4.eax");
}

} // namespace
} // namespace ravelin
