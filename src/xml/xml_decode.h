#pragma once

// Turning values as they stand in a document into the Windows-1252 texts they carry: the
// "&#xHH;" references and, in UTF-8 mode, the multi-byte sequences.

#include "xml/xml_document.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ravelin {

// True when raw holds something to decode; otherwise it is its own text.
bool xmlNeedsDecoding(std::string_view raw, Encoding encoding);

// Writes the text raw carries to out, which must have room for raw.size() bytes (decoding never
// makes a value longer); returns the length written.
std::size_t xmlDecode(std::string_view raw, Encoding encoding, char* out);

// Takes one attribute of the declaration into account: "version" sets version (cut to 19
// characters), "encoding" sets the mode ("UTF8" in any letter case selects UTF-8, anything else
// Windows-1252); other names change nothing.
void xmlDeclare(std::string_view name, std::string_view raw, Encoding& encoding,
                std::string& version);

} // namespace ravelin
