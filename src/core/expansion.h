#pragma once

// Variable references in texts: a name of 1 to 199 characters from A-Z, a-z, 0-9, "_" and "."
// between "{" and "}". Objects expand their text parameters with the token's store.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ravelin {

class VARLIST;

struct Reference {
    std::size_t begin = 0; // offset of "{"
    std::size_t end = 0;   // offset just after "}"
    std::string_view name; // view into the scanned text
};

// The next reference at or after from, or nullopt. A brace pair around anything that is not a
// valid name ends the scan: nothing after it counts as a reference.
std::optional<Reference> findReference(std::string_view text, std::size_t from = 0);

// Passes of expansion stop after this many, so that a value referring to itself cannot hang.
inline constexpr int kMaxExpansionPasses = 64;
// No further pass starts on a text longer than this: a value that refers to itself twice would
// otherwise double in size on every pass.
inline constexpr std::size_t kMaxRepeatedExpansionSize = std::size_t{1} << 20;

// Replaces references by the variables' text forms (missing ones by nothing) and repeats on the
// result while it holds references, until a pass changes nothing, kMaxExpansionPasses passes
// are done, or the text outgrows kMaxRepeatedExpansionSize.
std::string expandText(std::string_view text, const VARLIST& store);
// One pass replacing references by the variables' bytes (missing ones by nothing).
std::string expandBytes(std::string_view text, const VARLIST& store);

} // namespace ravelin
