#pragma once

// Small operations on file names held as Windows-1252 text.

#include <string_view>

namespace ravelin {

// Whether name matches pattern, where '*' stands for any run of characters (also none) and '?' for
// exactly one. Letters compare without regard to case unless caseSensitive, as the file names of
// jobs were chosen on a system that ignored case.
bool wildcardMatch(std::string_view name, std::string_view pattern, bool caseSensitive = false);

} // namespace ravelin
