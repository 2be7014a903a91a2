#pragma once

// The administration file (extension "eax"): the servers and the job folders of one workspace,
// as an XML tree with the root "AUTOMATION" holding "SERVERFARM" (one "SERVER" per server) and
// "FILEFARM" (one "FOLDER" per folder), both in tree order. Loading and saving return their
// failure as a FileResult; showFailure() shows it.

#include "core/file_result.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace ravelin {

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
FileResult loadAdminFile(AdminFileContent& content, const std::filesystem::path& path);

// Writes content, replacing the file atomically: a failure leaves the previous file as it was.
// Failures: the library's key with the path; "AllocMemory".
FileResult saveAdminFile(const AdminFileContent& content, const std::filesystem::path& path);

// The file's text as saveAdminFile writes it.
std::string adminFileText(const AdminFileContent& content);

} // namespace ravelin
