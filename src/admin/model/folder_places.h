#pragma once

// Where the folders of an administration are and which jobs they hold. All paths here are
// Windows-1252 texts, the way the administration file stores them; they become file-system
// paths only when a file is touched.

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
// is an absolute path) or inside home's ".local/share". The environment values are UTF-8.
std::string dataDirectory(const SettingsStore& settings, std::string_view xdgDataHome,
                          std::string_view home);
// The same with XDG_DATA_HOME and HOME read from this process's environment.
std::string dataDirectoryFromEnvironment(const SettingsStore& settings);

// What a folder's directory depends on besides its own entry.
struct FolderPlaces {
    std::string adminDirectory; // directory of the administration file; empty before a save
    std::string dataDirectory;
    int languageCode = 0;
};

// The directory a folder stands for. Explicit: a path starting with "/" or "\" or holding ":" is
// taken as it is, any other is relative to the administration file's directory (empty: that
// directory itself), its "\" taken as "/". Demo: "<data>/Demo/Language-NNN". MyJobs: "<data>/My
// Jobs".
std::string folderDirectory(const FolderEntry& folder, const FolderPlaces& places);

// directory, a "/" unless it already ends in "/" or "\", and name.
std::string joinPath(std::string_view directory, std::string_view name);
// The file of a job: the directory joined with the name and ".atp".
std::string jobFilePath(std::string_view directory, std::string_view name);

struct JobEntry {
    std::string name; // file name without ".atp"
    bool demo = false;
};

// The jobs of a directory, sorted by file name: every "*.atp" file that parses as XML and whose
// root is "TASKPOOL"; demo when the root's "Demo" is not 0. A directory that is missing or cannot
// be read holds no jobs.
std::vector<JobEntry> scanJobFolder(std::string_view directory);

// Fills an empty or missing target directory with the jobs ("*.atp") and the parameter file of
// source, so that a first start finds the sample jobs. A target that already holds files is left
// alone. Returns false when a file could not be copied.
bool installDemoJobs(std::string_view sourceDirectory, std::string_view targetDirectory);

} // namespace ravelin
