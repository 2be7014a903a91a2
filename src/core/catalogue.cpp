#include "core/catalogue.h"

#include "core/language_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>

namespace ravelin {
namespace {

int digitValue(char c, int base) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (base == 16 && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (base == 16 && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The character that "\d" or "\x" at value[pos] spells, or -1 when the two characters after it
// are missing or are not digits of that base.
int numericEscape(std::string_view value, std::size_t pos) {
    const int base = value[pos] == 'd' ? 10 : 16;
    if (pos + 2 >= value.size()) {
        return -1;
    }
    const int high = digitValue(value[pos + 1], base);
    const int low = digitValue(value[pos + 2], base);
    return (high < 0 || low < 0) ? -1 : high * base + low;
}

char simpleEscape(char c) {
    switch (c) {
    case '\\':
        return '\\';
    case 'a':
        return '\b'; // code 8: catalogues written for this system rely on it
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'q':
        return '"';
    default:
        return 0;
    }
}

// One piece of a text under construction: placeholders are looked for only in the catalogue's
// own text, never inside a parameter already put in, so that a path holding "%2" stays intact.
struct Piece {
    std::string text;
    bool fromCatalogue = true;
};

std::size_t totalLength(const std::vector<Piece>& pieces) {
    std::size_t length = 0;
    for (const Piece& piece : pieces) {
        length += piece.text.size();
    }
    return length;
}

// Replaces placeholder in the catalogue pieces, first occurrence first, until one would push the
// text to the buffer's limit; that occurrence and all after it stay as they are.
void replacePlaceholder(std::vector<Piece>& pieces, std::string_view placeholder,
                        const std::string& param, std::size_t limit) {
    const auto growth =
        static_cast<std::ptrdiff_t>(param.size()) - static_cast<std::ptrdiff_t>(placeholder.size());
    auto length = static_cast<std::ptrdiff_t>(totalLength(pieces));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].fromCatalogue) {
            continue;
        }
        const auto at = pieces[i].text.find(placeholder);
        if (at == std::string::npos) {
            continue;
        }
        if (length + growth >= static_cast<std::ptrdiff_t>(limit)) {
            return;
        }
        std::string rest = pieces[i].text.substr(at + placeholder.size());
        pieces[i].text.resize(at);
        pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      {Piece{param, false}, Piece{std::move(rest), true}});
        length += growth;
        ++i; // continue in the remainder piece
    }
}

// "section\nkey" as the catalogue's file compares names.
std::string indexName(std::string_view section, std::string_view key) {
    std::string name;
    name.reserve(section.size() + 1 + key.size());
    IniFile::appendFolded(name, section);
    name += '\n';
    IniFile::appendFolded(name, key);
    return name;
}

// The index (0 to 3) of the placeholder "%1" to "%4" at text[at]; -1 for none.
int placeholderAt(std::string_view text, std::size_t at) {
    if (text[at] != '%' || at + 1 >= text.size() || text[at + 1] < '1' || text[at + 1] > '4') {
        return -1;
    }
    return text[at + 1] - '1';
}

// Every placeholder replaced in one pass into result, where even with every replacement that
// lengthens the text it stays below limit: then no replacement is left out and this gives what
// the piecewise replacement gives, at a fraction of its cost (every run line asks). False, with
// result untouched, otherwise.
bool replaceAllWithin(std::string_view text, const std::vector<std::string>& params,
                      std::size_t limit, std::string& result) {
    const auto param = [&params](int index) {
        return static_cast<std::size_t>(index) < params.size()
                   ? std::string_view(params[static_cast<std::size_t>(index)])
                   : std::string_view();
    };
    if (text.find('%') == std::string_view::npos) {
        if (text.size() >= limit) {
            return false;
        }
        result = text;
        return true;
    }
    // Only a '%' can start a placeholder; the text between two is taken whole.
    std::size_t longest = text.size();
    for (std::size_t at = text.find('%'); at != std::string_view::npos;
         at = text.find('%', at + 1)) {
        if (const int index = placeholderAt(text, at); index >= 0) {
            longest += param(index).size() > 2 ? param(index).size() - 2 : 0;
            ++at;
        }
    }
    if (longest >= limit) {
        return false;
    }
    result.reserve(longest);
    std::size_t from = 0;
    for (std::size_t at = text.find('%'); at != std::string_view::npos;
         at = text.find('%', at + 1)) {
        if (const int index = placeholderAt(text, at); index >= 0) {
            result.append(text.substr(from, at - from));
            result += param(index);
            from = ++at + 1;
        }
    }
    result.append(text.substr(from));
    return true;
}

} // namespace

Catalogue::Catalogue(IniFile ini) : m_ini(std::move(ini)) {
    std::size_t count = 0;
    m_ini.forEachValue([&count](std::string_view, std::string_view, std::string_view) { ++count; });
    m_index.reserve(count);
    m_ini.forEachValue(
        [this](std::string_view section, std::string_view key, std::string_view value) {
            m_index.try_emplace(indexName(section, key),
                                Entry{decodeCatalogueEscapes(value), value.size()});
        });
}

const Catalogue::Entry* Catalogue::find(std::string_view section, std::string_view key) const {
    // Folded on the stack where it fits: every run line looks up its texts here.
    std::array<char, 128> folded;
    const std::size_t length = section.size() + 1 + key.size();
    if (length > folded.size()) {
        const auto found = m_index.find(indexName(section, key));
        return found == m_index.end() ? nullptr : &found->second;
    }
    char* end = std::ranges::transform(section, folded.data(), &IniFile::foldedChar).out;
    *end++ = '\n';
    std::ranges::transform(key, end, &IniFile::foldedChar);
    const auto found = m_index.find(std::string_view(folded.data(), length));
    return found == m_index.end() ? nullptr : &found->second;
}

std::string decodeCatalogueEscapes(std::string_view value) {
    std::string decoded;
    decoded.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            // The text up to the next escape, whole.
            const std::size_t escape = std::min(value.find('\\', i), value.size());
            decoded.append(value.substr(i, escape - i));
            i = escape - 1;
            continue;
        }
        if (i + 1 == value.size()) {
            break;
        }
        const char next = value[++i];
        int code = -1;
        if (const char simple = simpleEscape(next); simple != 0) {
            code = static_cast<unsigned char>(simple);
        } else if (next == 'd' || next == 'x') {
            code = numericEscape(value, i);
            if (code >= 0) {
                i += 2;
            }
        }
        if (code == 0) {
            break; // the text ends at a character 0, as it does in every buffer downstream
        }
        decoded += code > 0 ? static_cast<char>(code) : '\\';
    }
    return decoded;
}

Catalogue Catalogue::fromText(std::string_view text) {
    return Catalogue(IniFile::parse(text));
}

std::string Catalogue::fileName(int languageCode) {
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "messages-%03d.txt", languageCode);
    return name.data();
}

Catalogue Catalogue::load(const std::filesystem::path& programDir, int languageCode) {
    const std::optional<std::string> text = readLanguageFile(programDir, fileName(languageCode));
    Catalogue catalogue = text ? fromText(*text) : Catalogue{};
    catalogue.setResourceStrings(ResourceStrings::load(programDir, languageCode));
    return catalogue;
}

std::string Catalogue::text(std::string_view section, std::string_view key,
                            const std::vector<std::string>& params, std::size_t bufferSize) const {
    if (key.empty() || bufferSize == 0) {
        return {};
    }
    const std::size_t limit = bufferSize - 1;
    const Entry* entry = find(section, key);
    // Decoded once at load unless the buffer cuts the text as written; then, as a fixed buffer
    // would, the cut comes before the escapes are decoded.
    const bool decodedAtLoad = entry != nullptr && entry->writtenSize <= limit;
    std::string decodedNow;
    if (!decodedAtLoad) {
        const std::string_view written =
            entry != nullptr ? m_ini.value(section, key).value_or(key) : key;
        decodedNow = decodeCatalogueEscapes(written.substr(0, limit));
    }
    const std::string_view decoded = decodedAtLoad ? std::string_view(entry->decoded) : decodedNow;
    if (std::string replaced; replaceAllWithin(decoded, params, limit, replaced)) {
        return replaced;
    }
    std::vector<Piece> pieces{Piece{std::string(decoded), true}};

    static constexpr std::array<std::string_view, 4> kPlaceholders{"%1", "%2", "%3", "%4"};
    for (std::size_t n = 0; n < kPlaceholders.size(); ++n) {
        replacePlaceholder(pieces, kPlaceholders[n], n < params.size() ? params[n] : std::string{},
                           limit);
    }
    std::string result;
    for (const Piece& piece : pieces) {
        result += piece.text;
    }
    if (result.size() > limit) {
        result.resize(limit);
    }
    return result;
}

std::vector<std::string> Catalogue::keys(std::string_view section) const {
    return m_ini.keys(section);
}

std::vector<std::string> Catalogue::sections() const {
    return m_ini.sections();
}

std::string_view errnoKey(int error) {
    struct Row {
        int error;
        std::string_view key;
    };
    // By symbolic name: the numbers differ between C libraries (EDEADLK is 35 here, not 36).
    static constexpr std::array<Row, 16> kKeys{{{ENOENT, "FileExistsNot"},
                                                {E2BIG, "ArgsToBig"},
                                                {ENOEXEC, "NoExecutable"},
                                                {EBADF, "BadFileNr"},
                                                {ECHILD, "ChildProcessFailed"},
                                                {EAGAIN, "ExecuteProcess"},
                                                {ENOMEM, "AllocMemory"},
                                                {EACCES, "FileShare"},
                                                {EEXIST, "FileExists"},
                                                {EXDEV, "CrossDeviceLink"},
                                                {EINVAL, "InvalidArg"},
                                                {EMFILE, "FileHandleOvl"},
                                                {ENOSPC, "NoSpaceOnDevice"},
                                                {EDOM, "BadMathArg"},
                                                {ERANGE, "BadRange"},
                                                {EDEADLK, "ResourceDeadlock"}}};
    for (const Row& row : kKeys) {
        if (row.error == error) {
            return row.key;
        }
    }
    return "AuxError";
}

} // namespace ravelin
