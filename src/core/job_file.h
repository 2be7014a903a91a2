#pragma once

// The job file: a job as an XML tree with the root "TASKPOOL", its settings, an "OBJECTS" child
// with one element per object (named by the kind's tag) and a "LINKS" child. The same form
// carries clipboard text and the editor's undo snapshots.
//
// The operations that can fail return the failure as a FileResult; showFailure() shows it.

#include "core/file_result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace ravelin {

class TASKPOOL;
class XmlCtlElement;

// Fills element with job (or only its selected objects and selected links; the settings always).
// May throw std::bad_alloc.
void writeJobElement(const TASKPOOL& job, XmlCtlElement& element, bool selectedOnly);

// Replaces job's objects and links by the tree's content; settings missing from the tree keep
// their values. Objects with unknown tags and links naming missing objects or plugs are dropped.
// May throw std::bad_alloc; the job then keeps what was read so far.
void readJobElement(TASKPOOL& job, const XmlCtlElement& element);

// Reads the file into a fresh job that replaces job's content only on success: after any failure
// job is untouched. A loaded job counts as unmodified.
// Failures: the library's key with path, line and column (parse errors); "BadRootNode" with path
// and "TASKPOOL"; "AllocMemory" (status -2).
FileResult loadJobFile(TASKPOOL& job, const std::filesystem::path& path);

// Writes job (or its selection) to the file, replacing it atomically. Does not touch the
// modified flag: the caller clears it after a successful save.
// Failures: the library's key with the path; "AllocMemory".
FileResult saveJobFile(const TASKPOOL& job, const std::filesystem::path& path, bool selectedOnly);

// Appends the objects and links of job text to job: the pasted objects become selected (Select
// 2) and are renamed where their names clash; their links join the pasted copies. Text that does
// not parse or whose root is not "TASKPOOL" fails silently (status -1, empty key); running out
// of memory fails with "AllocMemory" and leaves job untouched.
FileResult pasteJobText(TASKPOOL& job, std::string_view text);

// Replaces target's content by a copy of source made through the file form. On failure target
// is untouched; only running out of memory ("AllocMemory") makes it fail.
FileResult copyJob(TASKPOOL& target, const TASKPOOL& source);

// The job as the text of a saved file (used for the clipboard). May throw std::bad_alloc.
std::string jobText(const TASKPOOL& job, bool selectedOnly);

} // namespace ravelin
