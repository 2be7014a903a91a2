#pragma once

// Persisted settings in two hives: the user's (under $XDG_CONFIG_HOME, default ~/.config) and the
// machine's (default /etc/xdg); RAVELIN_USER_CONFIG_DIR and RAVELIN_MACHINE_CONFIG_DIR override
// the folders. The root key, a registry-style path such as "Software\Maker\Product", becomes the
// folder <hive>/Software/Maker/Product holding "settings.ini", one section per sub-key. Texts are
// Windows-1252 in memory and UTF-8 in the file.
//
// Several running programs share the files. Both are read when the store opens; a write takes the
// lock file "settings.ini.lock" beside the hive's file (flock), reads the file again, changes only
// the value written and replaces the file atomically, so that values other programs wrote since
// survive. The store then holds the file as written.

#include "platform/ini_file.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace ravelin {

enum class Hive { User, Machine };

class SettingsStore {
public:
    // The hives at the places the environment names. Never fails: a missing or unreadable file
    // reads as empty.
    static SettingsStore open(std::string_view rootKey);
    // The hives below the given folders (tests, or a program with places of its own).
    SettingsStore(const std::filesystem::path& userFolder,
                  const std::filesystem::path& machineFolder, std::string_view rootKey);

    // The folder of a hive as the environment gives it.
    static std::filesystem::path hiveFolder(Hive hive);
    // The settings file of a hive.
    const std::filesystem::path& filePath(Hive hive) const;

    // The stored value, or defaultValue when it is missing (or, for a number, not one).
    long readLong(std::string_view subKey, std::string_view name, long defaultValue,
                  Hive hive = Hive::User) const;
    std::string readString(std::string_view subKey, std::string_view name,
                           std::string_view defaultValue, Hive hive = Hive::User) const;

    // Stores a value in the hive's file. Returns false, with lastWriteError() telling why, when the
    // file could not be written (the value is still kept for this session) or when subKey or name
    // could not be stored in the file (empty, or holding a line break, '=', ']').
    bool writeLong(std::string_view subKey, std::string_view name, long value,
                   Hive hive = Hive::User);
    bool writeString(std::string_view subKey, std::string_view name, std::string_view value,
                     Hive hive = Hive::User);
    const std::error_code& lastWriteError() const { return m_lastWriteError; }

    // The most recently used administration files, most recent first (user hive, "RecentList").
    std::vector<std::string> recentList() const;
    // Puts path first, dropping an older entry of the same path and any beyond kRecentMax. The
    // list changed is the one in the file, so entries other programs added are kept.
    bool pushRecent(std::string_view path);
    // Drops path from the list, keeping the order of the others.
    bool removeRecent(std::string_view path);
    static constexpr std::size_t kRecentMax = 8;

private:
    struct HiveData {
        std::filesystem::path file;
        IniFile ini;
    };
    const HiveData& data(Hive hive) const { return hive == Hive::User ? m_user : m_machine; }
    HiveData& data(Hive hive) { return hive == Hive::User ? m_user : m_machine; }
    // Applies change to this store's copy and, under the hive's lock, to the file as it is now.
    bool update(Hive hive, const std::function<void(IniFile&)>& change);

    // The recent list as ini holds it, and ini changed to hold paths instead.
    static std::vector<std::string> recentList(const IniFile& ini);
    static void storeRecent(IniFile& ini, const std::vector<std::string>& paths);

    HiveData m_user;
    HiveData m_machine;
    std::error_code m_lastWriteError;
};

} // namespace ravelin
