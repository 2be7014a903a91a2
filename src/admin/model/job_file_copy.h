#pragma once

// File-level job operations of the administration: the file of a new job, copies of a job file
// without its sample and read-only marks, and the names that new copies get.

#include "core/file_result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace ravelin {

// The two lines a new, empty job file consists of.
inline constexpr std::string_view kNewJobTemplate =
    "<?xml version=\"1.0\" ?>\n<TASKPOOL Version=\"1.0.0.0\" Creator=\"Quillon\"/>\n";

// pattern with every "%d" replaced by number and every "%s" by name ("%%" gives "%"); any other
// text, including other "%" sequences, stays as it is.
std::string formatNamePattern(std::string_view pattern, int number, std::string_view name = {});

// The first of pattern formatted with 1, 2, 3, ... (and name) for which directory holds no job
// file of that name. Pattern, name and result are the file system's bytes, so that the name of a
// copy keeps every character of the original's.
std::string firstFreeJobName(const std::filesystem::path& directory, std::string_view pattern,
                             std::string_view name = {});

// Whether name can be a job's file name: not blank, and without "/", "\" or control characters,
// which would put the file elsewhere or which file systems refuse.
bool storableJobName(std::string_view name);

// Creates the file with the new-job template; fails, without touching anything, when the file
// exists already. Failure: "FileCreate" with the path.
FileResult createNewJobFile(const std::filesystem::path& path);

// The text of the job file at source with the root's "ReadOnly" and "Demo" attributes removed.
// Failures: the library's key with path, line and column; a root other than "TASKPOOL" fails
// with status -1 and no key (nothing to show); "AllocMemory".
FileResult cleanJobCopyText(const std::filesystem::path& source, std::string& text);
// The same copy written to target (atomically). Write failures: the library's key with target.
FileResult copyJobFileClean(const std::filesystem::path& source,
                            const std::filesystem::path& target);

} // namespace ravelin
