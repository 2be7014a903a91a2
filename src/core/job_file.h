#pragma once

// The job file: a job as an XML tree with the root "TASKPOOL", its settings, an "OBJECTS" child
// with one element per object (named by the kind's tag) and a "LINKS" child. The same form
// carries clipboard text and the editor's undo snapshots.
//
// Each operation comes twice: returning a JobFileResult (the failure as data: status, message
// key and box parameters), and with a UserInterface, showing the failure as an error box and
// returning 0 or -1.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

class TASKPOOL;
class UserInterface;
class XmlCtlElement;

struct JobFileResult {
    int status = 0;                  // 0, or the negative status of the failure
    std::string key;                 // "MESSAGES" key of the box; empty for a silent failure
    std::vector<std::string> params; // box parameters (path, line, column... as texts)

    bool ok() const { return status == 0; }
};

// Fills element with job (or only its selected objects and selected links; the settings always).
// Returns 0 or a negative status. May throw std::bad_alloc.
int writeJobElement(const TASKPOOL& job, XmlCtlElement& element, bool selectedOnly);

// Replaces job's objects and links by the tree's content; settings missing from the tree keep
// their values. Objects with unknown tags and links naming missing objects or plugs are dropped.
// On a negative status the job keeps what was read so far. May throw std::bad_alloc.
int readJobElement(TASKPOOL& job, const XmlCtlElement& element);

// Reads the file into a fresh job that replaces job's content only on success: after any failure
// job is untouched. A loaded job counts as unmodified.
// Failures: the library's key with path, line and column (parse errors); "BadRootNode" with path
// and "TASKPOOL"; a reading status's key with the path; "AllocMemory" (status -2).
JobFileResult loadJobFile(TASKPOOL& job, const std::filesystem::path& path);
int loadJobFile(TASKPOOL& job, const std::filesystem::path& path, UserInterface& ui);

// Writes job (or its selection) to the file, replacing it atomically. Does not touch the
// modified flag: the caller clears it after a successful save.
// Failures: the library's key with the path; "AllocMemory".
JobFileResult saveJobFile(const TASKPOOL& job, const std::filesystem::path& path,
                          bool selectedOnly);
int saveJobFile(const TASKPOOL& job, const std::filesystem::path& path, bool selectedOnly,
                UserInterface& ui);

// Appends the objects and links of job text to job: the pasted objects become selected (Select
// 2) and are renamed where their names clash; their links join the pasted copies. Text that does
// not parse or whose root is not "TASKPOOL" fails silently (status -1, empty key); a reading
// failure reports its key without parameters and leaves job untouched.
JobFileResult pasteJobText(TASKPOOL& job, std::string_view text);
int pasteJobText(TASKPOOL& job, std::string_view text, UserInterface& ui);

// Replaces target's content by a copy of source made through the file form. On failure target
// is untouched.
JobFileResult copyJob(TASKPOOL& target, const TASKPOOL& source);
int copyJob(TASKPOOL& target, const TASKPOOL& source, UserInterface& ui);

// Shows the failure (when it has a key) and returns 0 for success, -1 otherwise.
int reportJobFileResult(const JobFileResult& result, UserInterface& ui);

// The job as the text of a saved file (used for the clipboard). May throw std::bad_alloc.
std::string jobText(const TASKPOOL& job, bool selectedOnly);

} // namespace ravelin
