#pragma once

// Windows-1252 is the character set of every text inside the system. These helpers convert at
// the edges: file-system paths, process arguments, the environment and the terminal are UTF-8.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ravelin {

// The Unicode code point of a Windows-1252 byte; the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) give U+FFFF.
char32_t cp1252CodePoint(unsigned char byte);

// The Windows-1252 byte of a code point: up to U+00FF the code point itself, the 27 characters
// the code page places at 0x80 to 0x9F their byte, anything else -1.
int cp1252ByteOf(char32_t codePoint);

std::string cp1252ToUtf8(std::string_view text);
// Characters without a Windows-1252 byte, and malformed UTF-8, become '?'.
std::string utf8ToCp1252(std::string_view text);

// File-system paths are UTF-8 bytes on this platform.
std::filesystem::path pathFromCp1252(std::string_view text);
std::string cp1252FromPath(const std::filesystem::path& path);

} // namespace ravelin
