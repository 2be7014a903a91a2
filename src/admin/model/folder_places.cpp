/*
 * Turns a folder entry from the administration file into a directory on disk, lists the jobs found
 * there and seeds the demo folder on a first start. Demo and my-jobs folders ignore their stored
 * path and live under the data directory, which comes from a setting or else from the XDG base
 * directory rules. Explicit paths are resolved against the administration file's directory unless
 * they stand alone. Scanning parses every "*.atp" file and keeps only those with a TASKPOOL root,
 * so the tree lists no file that cannot be opened as a job.
 */
#include "admin/model/folder_places.h"

#include "admin/model/admin_file.h"
#include "core/parameter_file.h"
#include "core/property_table.h"
#include "platform/cp1252.h"
#include "platform/disk_name.h"
#include "platform/file_scan.h"
#include "platform/settings_store.h"
#include "xml/xml_document.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ravelin {

namespace {

// Paths written on other systems keep working: a drive letter or a leading backslash marks a
// path that does not depend on where the administration file lies.
bool standsAlone(std::string_view path) {
    // Any ':' counts, so "C:\jobs" and "\jobs" stand alone while "sub\jobs" and "sub/jobs" are
    // relative.
    return path.starts_with('/') || path.starts_with('\\') ||
           path.find(':') != std::string_view::npos;
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable yields an empty string, which dataDirectory treats like a relative
    // XDG_DATA_HOME and passes over.
    return value ? std::string(value) : std::string();
}

bool copyOne(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    // With skip_existing, copy_file returns false without an error when the target already exists,
    // so an existing file counts as copied; only a real error fails.
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::skip_existing,
                                      error) ||
           !error;
}

} // namespace

FolderType folderTypeOf(std::string_view text) {
    if (equalsNoCase(text, "demo")) {
        return FolderType::Demo;
    }
    if (equalsNoCase(text, "myjobs")) {
        return FolderType::MyJobs;
    }
    return FolderType::Explicit;
}

std::filesystem::path dataDirectory(const SettingsStore& settings, std::string_view xdgDataHome,
                                    std::string_view home) {
    const std::string configured = settings.readString("Install", "AppDataPath", "");
    if (!xmlIsBlank(configured)) {
        return pathFromCp1252(configured);
    }
    // The base directory rules ignore a relative XDG_DATA_HOME.
    if (xdgDataHome.starts_with('/')) {
        return std::filesystem::path(xdgDataHome) / "ravelin";
    }
    return std::filesystem::path(home) / ".local/share" / "ravelin";
}

std::filesystem::path dataDirectoryFromEnvironment(const SettingsStore& settings) {
    return dataDirectory(settings, environmentValue("XDG_DATA_HOME"), environmentValue("HOME"));
}

std::filesystem::path folderDirectory(const FolderEntry& folder, const FolderPlaces& places) {
    switch (folderTypeOf(folder.folderType)) {
    case FolderType::Demo: {
        char language[16];
        // Example: language code 7 gives "Language-007".
        std::snprintf(language, sizeof language, "Language-%03d", places.languageCode);
        return places.dataDirectory / "Demo" / language;
    }
    case FolderType::MyJobs:
        return places.dataDirectory / "My Jobs";
    case FolderType::Explicit:
        break;
    }
    // Before the first save there is no admin directory, so a relative entry is used as it stands,
    // relative to the working directory.
    if (standsAlone(folder.path) || places.adminDirectory.empty()) {
        return pathFromCp1252(folder.path);
    }
    if (folder.path.empty()) {
        return places.adminDirectory;
    }
    // "sub\jobs", written on another system, names the same folder as "sub/jobs".
    std::string relative = folder.path;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return places.adminDirectory / pathFromCp1252(relative);
}

std::filesystem::path jobFilePath(const std::filesystem::path& directory,
                                  std::string_view fileName) {
    std::string name(fileName);
    name += '.';
    name += kJobExtension;
    return directory / name;
}

std::vector<JobEntry> scanJobFolder(const std::filesystem::path& directory) {
    std::vector<JobEntry> jobs;
    if (directory.empty()) {
        return jobs;
    }
    std::error_code error;
    // Case-sensitive, because the job's path is rebuilt from its name and ".atp".
    const std::vector<std::string> names =
        scanFiles(directory, "*." + std::string(kJobExtension), error, true);
    for (const std::string& name : names) {
        XmlCtlDocument document;
        // A file that does not parse or has another root is skipped without a message.
        if (!document.LoadFile(directory / name).ok() || !document.Root().NameIs("TASKPOOL")) {
            continue;
        }
        // Drops the dot and extension: "Plan.atp" has size 8, minus 3 minus 1 leaves "Plan".
        std::string fileName = name.substr(0, name.size() - kJobExtension.size() - 1);
        std::string shown = shownName(fileName);
        jobs.push_back(
            {std::move(shown), std::move(fileName), document.Root().AttrInt("Demo", 0) != 0});
    }
    return jobs;
}

bool installDemoJobs(const std::filesystem::path& source, const std::filesystem::path& target) {
    std::error_code error;
    // A target holding any entry counts as installed, so later starts never overwrite what is
    // already there.
    if (std::filesystem::exists(target, error) && !std::filesystem::is_empty(target, error)) {
        return true;
    }
    std::filesystem::create_directories(target, error);
    if (error) {
        return false;
    }
    // The error left by create_directories is reused here; on success that call cleared it, so
    // only the scan's own failure is seen.
    std::vector<std::string> names =
        scanFiles(source, "*." + std::string(kJobExtension), error, true);
    if (error) {
        return false;
    }
    // The parameter file goes along with the jobs, since opening a job fills the Par store from
    // its folder's parameter file.
    if (std::filesystem::exists(source / kParameterFileName, error)) {
        names.emplace_back(kParameterFileName);
    }
    bool allCopied = true;
    for (const std::string& name : names) {
        // copyOne runs before the && so one failed file does not stop the remaining copies.
        allCopied = copyOne(source / name, target / name) && allCopied;
    }
    return allCopied;
}

} // namespace ravelin
