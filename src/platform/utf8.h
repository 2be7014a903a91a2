#pragma once

// Strict decoding of UTF-8, the encoding of file names, arguments and the environment.

#include <cstddef>
#include <string_view>

namespace ravelin {

// Decodes the sequence at pos and advances pos past it. Returns the code point, or -1 (and
// advances by one byte) when the bytes there are no well-formed UTF-8: a stray continuation
// byte, a cut sequence, an overlong form, a surrogate or a value past U+10FFFF.
long decodeUtf8(std::string_view text, std::size_t& pos);

} // namespace ravelin
