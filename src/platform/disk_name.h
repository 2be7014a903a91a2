#pragma once

// A file name as the file system holds it. Names on disk are bytes, mostly UTF-8, that
// Windows-1252 often cannot spell (Polish, Czech, Cyrillic, Greek, CJK) or that are no UTF-8 at
// all. The system acts on a found file by these bytes, so that it never turns one name into
// another, and shows the name in Windows-1252 with a '?' for each character the code page
// cannot hold.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

// The replacement mark of shown names.
inline constexpr char kUnshownMark = '?';

// How native (bytes from the file system, a name or a path) is shown in run lines, lists and
// result variables: Windows-1252, with kUnshownMark for each character the code page cannot
// hold and for each byte that is no part of well-formed UTF-8.
std::string shownName(std::string_view native);

class DiskName {
public:
    explicit DiskName(std::string native);

    // The bytes on disk.
    const std::string& native() const { return m_native; }
    // The name as name patterns see it, one Windows-1252 byte per character: a UTF-8 name is
    // decoded (kUnshownMark for a character the code page lacks), any other name is taken byte
    // by byte.
    const std::string& matched() const { return m_matched; }
    // The bytes on disk of the characters [from, to) of matched().
    std::string_view nativeSpan(std::size_t from, std::size_t to) const;
    std::string shown() const { return shownName(m_native); }

private:
    std::string m_native;
    std::string m_matched;
    // Where each character of matched() starts in native(), and native()'s size at the end;
    // empty when the two are the same bytes.
    std::vector<std::uint32_t> m_offsets;
};

} // namespace ravelin
