#pragma once

// The administration file (extension "eax"): the servers and the job folders of one workspace,
// as an XML tree with the root "AUTOMATION" holding "SERVERFARM" (one "SERVER" per server) and
// "FILEFARM" (one "FOLDER" per folder), both in tree order.
//
// Each operation comes twice, like the job file's: returning the failure as data, and with a
// UserInterface, showing it as an error box and returning 0 or -1.

#include "core/job_file.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace ravelin {

class UserInterface;

// The failure of a load or save: status, "MESSAGES" key and the box parameters.
using AdminFileResult = JobFileResult;

inline constexpr std::size_t kMaxServerName = 199;
inline constexpr std::size_t kMaxFolderPath = 511;
inline constexpr std::size_t kMaxFolderType = 19;

struct ServerEntry {
    std::string name; // Windows-1252
};

struct FolderEntry {
    std::string path;       // as stored: absolute, or relative to the administration file
    std::string folderType; // "explicit", "demo", "myjobs" (any case); anything else is explicit
};

struct AdminFileContent {
    std::vector<ServerEntry> servers;
    std::vector<FolderEntry> folders;
};

// Reads the file into content, replacing it only on success: after a failure content is
// untouched. Children of the farms with other tags are skipped; a missing farm is empty.
// Failures: the library's key with path, line and column (missing, unreadable or malformed
// file); "BadRootNode" with path and "AUTOMATION"; "AllocMemory".
AdminFileResult loadAdminFile(AdminFileContent& content, const std::filesystem::path& path);
int loadAdminFile(AdminFileContent& content, const std::filesystem::path& path, UserInterface& ui);

// Writes content, replacing the file atomically: a failure leaves the previous file as it was.
// Failures: the library's key with the path; "AllocMemory".
AdminFileResult saveAdminFile(const AdminFileContent& content, const std::filesystem::path& path);
int saveAdminFile(const AdminFileContent& content, const std::filesystem::path& path,
                  UserInterface& ui);

// The file's text as saveAdminFile writes it.
std::string adminFileText(const AdminFileContent& content);

} // namespace ravelin
