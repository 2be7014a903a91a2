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
// Longest text an expansion builds: a pass stops adding to its result here, so that values that
// refer to themselves, or chains of assignments that each multiply a value, cannot exhaust memory.
inline constexpr std::size_t kMaxExpansionSize = std::size_t{1} << 20;

// What a reference to a variable that does not exist becomes.
enum class MissingVariables {
    Empty, // nothing
    Stop,  // the expansion stops and names the reference
};

struct Expansion {
    std::string text;
    // The expanded text was longer than the limit asked for: text holds its first part.
    bool cut = false;
    // With MissingVariables::Stop: the first reference that names no variable ("{name}"); text is
    // then incomplete.
    std::string missing;
};

// Replaces references by the variables' text forms and repeats on the result while it holds
// references, until a pass changes nothing, kMaxExpansionPasses passes are done or the text
// reaches kMaxExpansionSize, or maxLength when that is larger (a field holding a whole document).
// The result keeps at most maxLength characters (a field expands only up to what it keeps).
Expansion expandText(std::string_view text, const VARLIST& store,
                     std::size_t maxLength = kMaxExpansionSize,
                     MissingVariables missing = MissingVariables::Empty);
// One pass replacing references by the variables' bytes (missing ones by nothing), at most
// maxLength bytes.
Expansion expandBytes(std::string_view text, const VARLIST& store, std::size_t maxLength);

} // namespace ravelin
