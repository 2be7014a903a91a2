/*
 * Builds the header text of a mail message. Names, file names and header values stay plain when
 * they are printable ASCII, and otherwise become Q-encoded words, with lines folded so that none
 * passes the length limits. parseSender splits a sender setting into name and address, and
 * mailDate with localUtcOffsetNow gives the Date value. contentTypeOf and attachmentNameOf give
 * each attachment's type and file name; contentTypeOf keeps each mime.types file it has read in a
 * static table under a mutex, so each file is read once per process.
 */
#include "objects/net/mail_message.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace ravelin {

namespace {

// RFC 2047 limits one encoded word to 75 characters; RFC 5322 a line to 998.
constexpr std::size_t kMaxEncodedWord = 75;
constexpr std::size_t kMaxLine = 998;
// Every encoded word carries this fixed label.
constexpr std::string_view kWordStart = "=?iso-8859-1?Q?";
constexpr std::string_view kWordEnd = "?=";

bool isPlainAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Tabs, line breaks and bytes from 127 up do not count as plain, so any of them sends the
        // whole text to encoded words.
        return byte >= 32 && byte < 127;
    });
}

// The Q form of one byte, safe inside a phrase as well as in unstructured text.
std::string qByte(unsigned char byte) {
    // A blank becomes "_", and a literal "_" is not in the list below, so it becomes "=5F".
    if (byte == ' ') {
        return "_";
    }
    if (std::isalnum(byte) != 0 ||
        std::string_view("!*+-/").find(static_cast<char>(byte)) != std::string_view::npos) {
        return std::string(1, static_cast<char>(byte));
    }
    char hex[4];
    // Byte 0xE9, for example, gives "=E9", which with its terminator fills the four bytes.
    std::snprintf(hex, sizeof hex, "=%02X", byte);
    return hex;
}

// text as encoded words of at most kMaxEncodedWord characters, joined by a folding blank.
std::string encodedWords(std::string_view text) {
    std::string out;
    std::string word(kWordStart);
    for (const char c : text) {
        const std::string piece = qByte(static_cast<unsigned char>(c));
        // A piece is never split. At 73 characters, a three-character "=E9" plus "?=" would make
        // 78, so the word is closed and a new one started; at 70 it would make exactly 75 and
        // still fit.
        if (word.size() + piece.size() + kWordEnd.size() > kMaxEncodedWord) {
            out += word;
            out += kWordEnd;
            // CR LF followed by a blank folds the header, so the next word goes on with the same
            // value.
            out += "\r\n ";
            word = kWordStart;
        }
        word += piece;
    }
    return out + word + std::string(kWordEnd);
}

// Folds plain text before blanks so that no line passes kMaxLine; empty when a word alone is
// too long to fit.
std::string foldAtBlanks(std::string_view start, std::string_view text) {
    std::string out(start);
    std::size_t lineLength = start.size();
    while (!text.empty()) {
        // Searching from position 1 keeps a leading blank with the word after it, so every piece
        // past the first is " word", and a fold always falls before a blank.
        const std::size_t nextBlank = text.find(' ', 1);
        const std::string_view word = text.substr(0, nextBlank);
        if (lineLength + word.size() > kMaxLine) {
            // Only a piece that begins with a blank may start a new line. A first word that does
            // not fit, or any piece longer than kMaxLine, gives the empty result that sends
            // headerLine to encoded words.
            if (word.front() != ' ' || word.size() > kMaxLine) {
                return {};
            }
            out += "\r\n";
            lineLength = 0;
        }
        out += word;
        lineLength += word.size();
        text.remove_prefix(word.size());
    }
    return out;
}

constexpr std::string_view kSpecials = "()<>[]:;@\\,.\"";

} // namespace

MailAddress parseSender(std::string_view text) {
    const std::size_t open = text.find('<');
    if (open == std::string_view::npos) {
        // Without "<", the whole text is the address and the name is empty.
        return {"", std::string(text)};
    }
    std::string_view name = text.substr(0, open);
    // Only bytes below 32 are trimmed from the end, so the blank in "Name <a>" stays part of the
    // name.
    while (!name.empty() && static_cast<unsigned char>(name.back()) < 32) {
        name.remove_suffix(1);
    }
    std::string_view address = text.substr(open + 1);
    // Without ">", the address runs to the end of the text.
    address = address.substr(0, address.find('>'));
    return {std::string(name), std::string(address)};
}

bool holdsLineBreak(std::string_view text) {
    // The length 3 puts the NUL byte into the set; a literal alone would end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string headerPhrase(std::string_view name) {
    if (!isPlainAscii(name)) {
        return encodedWords(name);
    }
    if (name.find_first_of(kSpecials) == std::string_view::npos) {
        return std::string(name);
    }
    // A comma or an "@" in a bare name would split or change the address list.
    return '"' + quotedFileName(name) + '"';
}

std::string quotedFileName(std::string_view name) {
    if (!isPlainAscii(name)) {
        return encodedWords(name);
    }
    std::string quoted;
    for (const char c : name) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted;
}

std::string headerLine(std::string_view name, std::string_view value) {
    const std::string start = std::string(name) + ": ";
    std::string line;
    if (isPlainAscii(value)) {
        line = foldAtBlanks(start, value);
    }
    // A plain value that cannot be folded leaves line empty and falls back to encoded words; an
    // empty value gives just "Name: ".
    if (line.empty() && !value.empty()) {
        line = start + encodedWords(value);
    } else if (value.empty()) {
        line = start;
    }
    return line + "\r\n";
}

std::string mailDate(const DATETIME& local, long offsetSeconds) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm parts{};
    parts.tm_year = local.year - 1900;
    parts.tm_mon = local.month - 1;
    parts.tm_mday = local.day;
    parts.tm_hour = 12;
    // timegm only to learn the weekday of the date.
    const std::time_t noon = ::timegm(&parts);
    std::tm dated{};
    ::gmtime_r(&noon, &dated);
    // An offset of -19800 seconds gives 330 minutes and the text "-0530".
    const long minutes = std::labs(offsetSeconds) / 60;
    char text[64];
    // The time fields come from local unchanged; only the weekday comes from the computed date,
    // and "%2d" pads a one-digit day with a blank.
    std::snprintf(text, sizeof text, "%s, %2d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                  kDays[dated.tm_wday % 7], local.day, kMonths[std::clamp(local.month, 1, 12) - 1],
                  local.year, local.hour, local.minute, local.second,
                  offsetSeconds >= 0 ? '+' : '-', minutes / 60, minutes % 60);
    return text;
}

long localUtcOffsetNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_gmtoff is seconds east of UTC, including any daylight-saving shift in force now.
    return local.tm_gmtoff;
}

std::string contentTypeOf(std::string_view fileName, const char* mimeTypesFile) {
    static std::mutex mutex;
    static std::map<std::string, std::map<std::string, std::string>> tables;
    const std::size_t dot = fileName.rfind('.');
    std::string extension;
    if (dot != std::string_view::npos) {
        for (const char c : fileName.substr(dot + 1)) {
            extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    const std::lock_guard lock(mutex);
    // The tables are keyed by file name. A file that cannot be opened leaves an empty table, which
    // is kept and never read again.
    auto [table, added] = tables.try_emplace(mimeTypesFile);
    if (added) {
        std::ifstream in(mimeTypesFile);
        std::string line;
        while (std::getline(in, line)) {
            // Text after "#" is dropped. The first field is the type and each further field an
            // extension; when an extension is listed twice, its first type wins.
            std::istringstream fields(line.substr(0, line.find('#')));
            std::string type;
            std::string known;
            fields >> type;
            while (fields >> known) {
                table->second.try_emplace(known, type);
            }
        }
    }
    // A name without a dot, or one ending in a dot, gets the default type.
    const auto found = extension.empty() ? table->second.end() : table->second.find(extension);
    return found != table->second.end() ? found->second : "application/octet-stream";
}

std::string_view attachmentNameOf(std::string_view path) {
    // "\\" and ":" count as separators as well as "/", so "C:\\a\\b.txt" gives "b.txt".
    const std::size_t separator = path.find_last_of("/\\:");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

} // namespace ravelin
