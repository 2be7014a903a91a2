#pragma once

// The message catalogue: one INI-form text file per language ("messages-%03d.txt") with the
// sections MESSAGES, QUESTIONS, INFO, INFOPROMPT, RUNINFO, RETURNCODES, DATATYPES, UNDO and
// QUILLON. Code holds keys; people see the texts. A key the catalogue lacks shows as itself.

#include "core/resource_strings.h"
#include "platform/ini_file.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ravelin {

class Catalogue {
public:
    // An empty catalogue: every lookup yields its key.
    Catalogue() = default;

    // Reads "messages-%03d.txt" of languageCode from programDir, or, when no such file is there,
    // from the folder "common" beside programDir. A missing or unreadable file gives an empty
    // catalogue; that is not an error. The resource strings of the same language come along
    // (ResourceStrings::load), so that switching the language swaps both at once.
    static Catalogue load(const std::filesystem::path& programDir, int languageCode);
    // Parses catalogue text (INI form, Windows-1252).
    static Catalogue fromText(std::string_view text);

    // The file name for a language code, for example "messages-049.txt".
    static std::string fileName(int languageCode);

    // The text of key in section with escapes decoded and "%1" to "%4" replaced by params (a
    // missing parameter by nothing). An empty key gives an empty text; a missing key gives the key.
    // bufferSize bounds the result the way a fixed buffer would: a replacement that would make the
    // text reach bufferSize - 1 characters is left out, and the result is cut to bufferSize - 1.
    std::string text(std::string_view section, std::string_view key,
                     const std::vector<std::string>& params = {},
                     std::size_t bufferSize = kDefaultBufferSize) const;

    // Shorthands for the sections the core uses most.
    std::string message(std::string_view key, const std::vector<std::string>& params = {}) const {
        return text("MESSAGES", key, params);
    }
    std::string runInfo(std::string_view key, const std::vector<std::string>& params = {},
                        std::size_t bufferSize = 1000) const {
        return text("RUNINFO", key, params, bufferSize);
    }

    // The resource strings of this catalogue's language: those load() found, or those set here;
    // none (lookups fall back to the number or the caller's German text) for other catalogues.
    const ResourceStrings& resourceStrings() const { return m_strings; }
    void setResourceStrings(ResourceStrings strings) { m_strings = std::move(strings); }

    // Every key of a section, in file order (used to compare catalogues).
    std::vector<std::string> keys(std::string_view section) const;
    std::vector<std::string> sections() const;

    static constexpr std::size_t kDefaultBufferSize = 1000;

private:
    explicit Catalogue(IniFile ini);
    struct Entry {
        std::string decoded;     // the value with its escapes decoded
        std::size_t writtenSize; // the value's length as the file holds it
    };
    // The value of key in section, found as IniFile finds it (case-insensitively).
    const Entry* find(std::string_view section, std::string_view key) const;

    IniFile m_ini; // as read: the keys and sections in file order
    // Looks names up by std::string_view as well.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept {
            return std::hash<std::string_view>{}(name);
        }
    };
    // The values by "section\nkey" in lower case: a run line looks its text up for every object
    // a token passes, and a section holds hundreds of keys.
    std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> m_index;
    ResourceStrings m_strings;
};

// Decodes the catalogue's backslash escapes: \\ \a \n \r \t \q, \d with two decimal digits and
// \x with two hexadecimal digits; a backslash before anything else stays and eats the next
// character; a trailing backslash, or a decoded character 0, ends the text.
std::string decodeCatalogueEscapes(std::string_view value);

// The "MESSAGES" key for an errno value (this C library's numbering) of a failed file
// operation; "AuxError" for any value without a key of its own.
std::string_view errnoKey(int error);

} // namespace ravelin
