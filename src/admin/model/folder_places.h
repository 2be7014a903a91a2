#pragma once

// Where the folders of an administration are and which jobs they hold. A folder's entry is
// Windows-1252 text, the way the administration file stores it; the directories it stands for
// are file-system paths, since the administration file's own folder, the data directory and the
// jobs found on disk may have names the code page cannot spell.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

class SettingsStore;
struct FolderEntry;

enum class FolderType {
    Explicit, // a folder the user chose
    Demo,     // the sample jobs of the current language; read-only
    MyJobs,   // the user's own job folder
};

inline constexpr std::string_view kFolderTypeExplicit = "explicit";
inline constexpr std::string_view kJobExtension = "atp";

// The type a stored "FolderType" names, compared without regard to case; any other text is
// Explicit.
FolderType folderTypeOf(std::string_view text);

// The data directory holding "My Jobs" and the demo folders: the user setting
// "Install"/"AppDataPath" when it is not blank, otherwise "ravelin" inside xdgDataHome (when it
// is an absolute path) or inside home's ".local/share". The environment values are taken as the
// file system's bytes.
std::filesystem::path dataDirectory(const SettingsStore& settings, std::string_view xdgDataHome,
                                    std::string_view home);
// The same with XDG_DATA_HOME and HOME read from this process's environment.
std::filesystem::path dataDirectoryFromEnvironment(const SettingsStore& settings);

// What a folder's directory depends on besides its own entry.
struct FolderPlaces {
    std::filesystem::path adminDirectory; // of the administration file; empty before a save
    std::filesystem::path dataDirectory;
    int languageCode = 0;
};

// The directory a folder stands for. Explicit: a path starting with "/" or "\" or holding ":" is
// taken as it is, any other is relative to the administration file's directory (empty: that
// directory itself), its "\" taken as "/". Demo: "<data>/Demo/Language-NNN". MyJobs: "<data>/My
// Jobs".
std::filesystem::path folderDirectory(const FolderEntry& folder, const FolderPlaces& places);

// The file of a job: the directory joined with the file name (the file system's bytes) and
// ".atp".
std::filesystem::path jobFilePath(const std::filesystem::path& directory,
                                  std::string_view fileName);

struct JobEntry {
    std::string name;     // as shown: Windows-1252, '?' for what the code page cannot hold
    std::string fileName; // the file system's bytes, without ".atp"
    bool demo = false;
};

// The jobs of a directory, sorted by file name: every "*.atp" file that parses as XML and whose
// root is "TASKPOOL"; demo when the root's "Demo" is not 0. A directory that is missing or cannot
// be read holds no jobs.
std::vector<JobEntry> scanJobFolder(const std::filesystem::path& directory);

// Fills an empty or missing target directory with the jobs ("*.atp") and the parameter file of
// source, so that a first start finds the sample jobs. A target that already holds files is left
// alone. Returns false when a file could not be copied.
bool installDemoJobs(const std::filesystem::path& source, const std::filesystem::path& target);

} // namespace ravelin
