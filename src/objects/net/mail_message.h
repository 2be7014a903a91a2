#pragma once

// The pieces of a mail message the send-mail action builds: addresses, header lines in the
// 7-bit form mail requires, the date, the content type of an attachment. Texts are
// Windows-1252.

#include "core/clock.h"

#include <string>
#include <string_view>

namespace ravelin {

struct MailAddress {
    std::string name;    // display name, may be empty
    std::string address; // the part between "<" and ">"
};

// "Name <address>" or a bare address. The name keeps a blank before "<" but loses control
// characters at its end.
MailAddress parseSender(std::string_view text);

// Whether text holds a byte that would end a header line or a command (CR, LF, NUL).
bool holdsLineBreak(std::string_view text);

// A display name as it stands in a header: unchanged when it is plain ASCII without specials,
// quoted when it holds specials, otherwise encoded words in ISO-8859-1 Q encoding.
std::string headerPhrase(std::string_view name);

// A file name as it stands between the quotes of a filename parameter: backslash and quote
// escaped, a non-ASCII name as encoded words.
std::string quotedFileName(std::string_view name);

// "Name: value\r\n" with value in ASCII: non-ASCII text as encoded words, and lines longer
// than 998 bytes folded.
std::string headerLine(std::string_view name, std::string_view value);

// "Fri, 17 May 2024 13:45:10 +0200" for a local time offsetSeconds east of UTC.
std::string mailDate(const DATETIME& local, long offsetSeconds);
// The local time's offset from UTC now, daylight saving included.
long localUtcOffsetNow();

// The content type of a file name by its extension, from the system's MIME table (the file
// mimeTypesFile names); "application/octet-stream" when it has none.
std::string contentTypeOf(std::string_view fileName, const char* mimeTypesFile = "/etc/mime.types");

// The file name of a path: the part after the last "/", "\" or ":".
std::string_view attachmentNameOf(std::string_view path);

} // namespace ravelin
