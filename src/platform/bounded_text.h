#pragma once

// Texts the file formats and run lines cut to a fixed length (names at 199 characters, property
// values at 1999). Lengths count Windows-1252 characters, which are bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace ravelin {

// Appends as much of text to target as keeps target within maxChars characters. Returns false
// when something had to be left out (also when target was already longer; it is not shortened).
inline bool appendBounded(std::string& target, std::string_view text, std::size_t maxChars) {
    const std::size_t room = target.size() < maxChars ? maxChars - target.size() : 0;
    target.append(text.substr(0, room));
    return text.size() <= room;
}

} // namespace ravelin
