#pragma once

// Small operations on file names held as Windows-1252 text.

#include <string>
#include <string_view>

namespace ravelin {

// path without the extension of its last component ("dir/job.atp" gives "dir/job"). A name whose
// only dot is its first character (".profile") has no extension; nor has a dot inside a folder
// name ("dir.d/readme").
std::string stripExtension(std::string_view path);

// Whether name matches pattern, where '*' stands for any run of characters (also none) and '?' for
// exactly one. Letters compare without regard to case unless caseSensitive, as the file names of
// jobs were chosen on a system that ignored case.
bool wildcardMatch(std::string_view name, std::string_view pattern, bool caseSensitive = false);

} // namespace ravelin
