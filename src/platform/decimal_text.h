#pragma once

#include <string_view>

namespace ravelin {

// Reads a decimal integer the way every number in the file formats is read: leading whitespace,
// an optional sign, then digits up to the first other character. No digits give 0; values beyond
// the range of int are clamped instead of wrapping.
int parseDecimal(std::string_view text);

} // namespace ravelin
