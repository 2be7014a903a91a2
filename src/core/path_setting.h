#pragma once

// Fields that name a file or folder. Two paths that come out of expansion are refused, because
// either would name some other file, which the action would then overwrite, read or remove: one
// longer than the field keeps (cut, it names a file with that beginning), and one with a
// reference to a variable that does not exist ("{Par.Base}/tmp" would become "/tmp").

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

class VARLIST;

// Longest path the file actions act on.
inline constexpr std::size_t kMaxPathSetting = 511;

enum class PathRefusal {
    None,             // path is usable
    TooLong,          // longer than kMaxPathSetting
    UnknownReference, // a reference names no variable
};

struct ExpandedPath {
    std::string path; // the expanded text (cut to kMaxPathSetting when refused)
    PathRefusal refusal = PathRefusal::None;
    std::string reference; // the reference that names no variable, "{name}"
    bool ok() const { return refusal == PathRefusal::None; }
    // The "RUNINFO" key and parameters of the level-3 line a refusal gives.
    std::string_view refusalKey() const;
    std::vector<std::string> refusalParams() const;
};

// The setting with its references expanded by variables, checked as a path.
ExpandedPath expandPathSetting(std::string_view setting, const VARLIST& variables);

} // namespace ravelin
