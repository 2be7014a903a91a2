/*
 * Keeps an in-memory IniFile copy of the user and machine hives, read once when the store is
 * built, with names and values in Windows-1252 and values unescaped. Reads serve only those
 * copies. Every write goes through update: it changes the copy, creates the folder, locks the
 * hive, reads the file again, applies the same change to that fresh copy, replaces the file
 * atomically and then keeps the fresh copy. The recent list is kept in the same way, as keys File1
 * to File8 in the RecentList section, through update.
 */
#include "platform/settings_store.h"

#include "platform/atomic_file.h"
#include "platform/cp1252.h"
#include "platform/file_descriptor.h"
#include "platform/regular_file.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace ravelin {
namespace {

constexpr std::string_view kFileName = "settings.ini";
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kRecentSection = "RecentList";

// An unset variable gives an empty path; callers treat an empty path as not given.
std::filesystem::path environmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::filesystem::path{} : std::filesystem::path(value);
}

// An empty or unset HOME falls back to the password database. When both fail, the result is empty,
// and hiveFolder then yields the relative path ".config".
std::filesystem::path homeFolder() {
    auto home = environmentPath("HOME");
    if (home.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr) {
            home = entry->pw_dir;
        }
    }
    return home;
}

// Only plain components are taken from the root key, so that a branding file cannot steer the
// settings out of the hive with ".." or an absolute path.
std::filesystem::path relativeRoot(std::string_view rootKey) {
    std::filesystem::path relative;
    // Splits on backslash or slash. For example, "Software\\..\\Maker//Product" yields the parts
    // Software, .., Maker, (empty) and Product, and keeps only Software/Maker/Product.
    while (!rootKey.empty()) {
        const auto end = rootKey.find_first_of("\\/");
        const auto part = rootKey.substr(0, end);
        rootKey = end == std::string_view::npos ? std::string_view{} : rootKey.substr(end + 1);
        if (!part.empty() && part != "." && part != "..") {
            relative /= pathFromCp1252(part);
        }
    }
    return relative;
}

// The file holds one line per value; line breaks and backslashes in values are escaped.
std::string escaped(std::string_view value) {
    // Backslashes are doubled, so a value holding a backslash followed by 'n' is written as three
    // characters. It reads back as the same two characters, not as a line break.
    std::string out;
    for (const char c : value) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

// Only the pairs \\, \n and \r are decoded. Any other backslash, including a trailing one, is kept
// as it is, so "C:\\tmp" with a single backslash survives.
std::string unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char next = i + 1 < value.size() ? value[i + 1] : '\0';
        if (value[i] == '\\' && (next == '\\' || next == 'n' || next == 'r')) {
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

// Refuses names that would break the file's line structure: a line break, '=' inside a key, ']'
// inside a section name, a leading ';' or '[', and a leading or trailing space.
bool storableName(std::string_view name) {
    return !name.empty() && name.find_first_of("\r\n=]") == std::string_view::npos &&
           name.front() != ';' && name.front() != '[' && name.front() != ' ' && name.back() != ' ';
}

IniFile readHive(const std::filesystem::path& file) {
    // A missing or unreadable file, or something else put in its place (a pipe must not block
    // the program), reads as empty.
    const IniFile utf8 = IniFile::parse(readRegularFile(file.native()).value_or(std::string()));
    // Each value is converted from UTF-8 first and unescaped afterwards, the reverse order of
    // fileText.
    IniFile ini;
    for (const auto& section : utf8.sections()) {
        for (const auto& key : utf8.keys(section)) {
            // The lookup always finds a value, because key comes from keys(section) and lookups
            // ignore case.
            ini.set(utf8ToCp1252(section), utf8ToCp1252(key),
                    unescaped(utf8ToCp1252(*utf8.value(section, key))));
        }
    }
    return ini;
}

std::string fileText(const IniFile& ini) {
    IniFile utf8;
    for (const auto& section : ini.sections()) {
        for (const auto& key : ini.keys(section)) {
            utf8.set(cp1252ToUtf8(section), cp1252ToUtf8(key),
                     cp1252ToUtf8(escaped(*ini.value(section, key))));
        }
    }
    return utf8.serialize();
}

// Holds the hive's lock file locked for its scope. The lock file is never removed: a program
// waiting on it would otherwise lock a file that a third one no longer sees.
class HiveLock {
public:
    // The lock file is created with mode 0644 when it is missing. If flock fails, the descriptor
    // stays open but unlocked, and error() reports why.
    explicit HiveLock(const std::filesystem::path& settingsFile) {
        std::filesystem::path lockFile = settingsFile;
        lockFile += kLockSuffix;
        m_fd.reset(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644));
        if (!m_fd.valid()) {
            m_error = errno;
            return;
        }
        // An interrupted wait for the lock is retried. Any other failure stops waiting.
        while (::flock(m_fd.get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_error = errno;
                return;
            }
        }
    }
    // Closing the descriptor releases the lock.
    int error() const { return m_error; }

private:
    FileDescriptor m_fd;
    int m_error = 0;
};

} // namespace

// Machine: RAVELIN_MACHINE_CONFIG_DIR, else /etc/xdg. User: RAVELIN_USER_CONFIG_DIR, then an
// absolute XDG_CONFIG_HOME, then home/.config.
std::filesystem::path SettingsStore::hiveFolder(Hive hive) {
    if (hive == Hive::Machine) {
        const auto overridden = environmentPath("RAVELIN_MACHINE_CONFIG_DIR");
        return overridden.empty() ? std::filesystem::path("/etc/xdg") : overridden;
    }
    if (auto overridden = environmentPath("RAVELIN_USER_CONFIG_DIR"); !overridden.empty()) {
        return overridden;
    }
    // A relative XDG_CONFIG_HOME is invalid and to be ignored.
    if (auto xdg = environmentPath("XDG_CONFIG_HOME"); xdg.is_absolute()) {
        return xdg;
    }
    return homeFolder() / ".config";
}

SettingsStore SettingsStore::open(std::string_view rootKey) {
    return SettingsStore(hiveFolder(Hive::User), hiveFolder(Hive::Machine), rootKey);
}

SettingsStore::SettingsStore(const std::filesystem::path& userFolder,
                             const std::filesystem::path& machineFolder, std::string_view rootKey) {
    // A root key of "Software\\Maker\\Product" gives Software/Maker/Product/settings.ini below
    // each hive folder.
    const auto relative = relativeRoot(rootKey) / kFileName;
    m_user.file = userFolder / relative;
    m_machine.file = machineFolder / relative;
    m_user.ini = readHive(m_user.file);
    m_machine.ini = readHive(m_machine.file);
}

const std::filesystem::path& SettingsStore::filePath(Hive hive) const {
    return data(hive).file;
}

long SettingsStore::readLong(std::string_view subKey, std::string_view name, long defaultValue,
                             Hive hive) const {
    const auto text = data(hive).ini.value(subKey, name);
    if (!text) {
        return defaultValue;
    }
    long value = 0;
    const char* end = text->data() + text->size();
    // The whole text must be a number. "12abc", " 12" and "+12" all yield defaultValue, and so
    // does a value out of range for long.
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    return (error == std::errc{} && stop == end) ? value : defaultValue;
}

std::string SettingsStore::readString(std::string_view subKey, std::string_view name,
                                      std::string_view defaultValue, Hive hive) const {
    return std::string(data(hive).ini.value(subKey, name).value_or(defaultValue));
}

bool SettingsStore::writeLong(std::string_view subKey, std::string_view name, long value,
                              Hive hive) {
    return writeString(subKey, name, std::to_string(value), hive);
}

bool SettingsStore::writeString(std::string_view subKey, std::string_view name,
                                std::string_view value, Hive hive) {
    // A refused name changes neither the in-memory copy nor the file.
    if (!storableName(subKey) || !storableName(name)) {
        m_lastWriteError = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    return update(hive, [&](IniFile& ini) { ini.set(subKey, name, value); });
}

// change runs twice, once on the session copy and once on the freshly read file. It must therefore
// derive its result from the IniFile it is given, as pushRecent and removeRecent do.
bool SettingsStore::update(Hive hive, const std::function<void(IniFile&)>& change) {
    HiveData& target = data(hive);
    // The session copy is changed first, so the value is kept for this session even when the file
    // cannot be written.
    change(target.ini);
    m_lastWriteError.clear();
    std::filesystem::create_directories(target.file.parent_path(), m_lastWriteError);
    if (m_lastWriteError) {
        return false;
    }
    // The lock is held until update returns, so the re-read and the replacement happen under it.
    const HiveLock lock(target.file);
    if (lock.error() != 0) {
        m_lastWriteError = std::error_code(lock.error(), std::generic_category());
        return false;
    }
    IniFile current = readHive(target.file);
    change(current);
    if (!replaceFileAtomically(target.file, fileText(current), m_lastWriteError)) {
        return false;
    }
    // The copy now mirrors the file. Values that earlier failed writes kept only in memory are
    // dropped here.
    target.ini = std::move(current);
    return true;
}

std::vector<std::string> SettingsStore::recentList() const {
    return recentList(m_user.ini);
}

std::vector<std::string> SettingsStore::recentList(const IniFile& ini) {
    std::vector<std::string> paths;
    // Missing or empty entries are skipped. For example, File1=a, File2 empty and File3=c gives
    // [a, c].
    for (std::size_t n = 1; n <= kRecentMax; ++n) {
        const auto path = ini.value(kRecentSection, "File" + std::to_string(n));
        if (path && !path->empty()) {
            paths.emplace_back(*path);
        }
    }
    return paths;
}

bool SettingsStore::pushRecent(std::string_view path) {
    return update(Hive::User, [&](IniFile& ini) {
        std::vector<std::string> paths = recentList(ini);
        // [a,b,c] pushed with b becomes [a,c] and then [b,a,c]. A ninth entry is cut off by
        // storeRecent.
        std::erase(paths, path);
        paths.insert(paths.begin(), std::string(path));
        storeRecent(ini, paths);
    });
}

bool SettingsStore::removeRecent(std::string_view path) {
    return update(Hive::User, [&](IniFile& ini) {
        std::vector<std::string> paths = recentList(ini);
        std::erase(paths, path);
        storeRecent(ini, paths);
    });
}

void SettingsStore::storeRecent(IniFile& ini, const std::vector<std::string>& paths) {
    // The whole section is removed first, so that keys beyond the new count vanish, such as File8
    // after a removal from a full list.
    ini.removeSection(kRecentSection);
    for (std::size_t n = 0; n < paths.size() && n < kRecentMax; ++n) {
        ini.set(kRecentSection, "File" + std::to_string(n + 1), paths[n]);
    }
}

} // namespace ravelin
