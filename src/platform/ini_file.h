#pragma once

// A text file in INI form as the platform's profile reader sees it: "[Section]" lines and
// "Key=Value" lines, ';' starting a comment line. Sections and keys compare case-insensitively
// (ASCII letters only, as the profile reader does); the first occurrence of a key wins. The file's
// order is kept so that a written file reads like the one that was read.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

class IniFile {
public:
    IniFile() = default;

    // Never fails: lines that are neither a section, a key line nor a comment are skipped, and so
    // are key lines before the first section. Values lose surrounding blanks and one pair of
    // matching surrounding quotes.
    static IniFile parse(std::string_view text);

    // The raw value of key in section, or nothing when either is missing.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

    // Sets (or adds, at the end of its section) a value; adds the section when it is new.
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Removes a whole section; nothing happens when it is missing.
    void removeSection(std::string_view section);

    // Section names and the keys of one section, in file order, each spelt as first seen.
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;
    // Calls visit with every section, key and raw value, in file order.
    void forEachValue(const std::function<void(std::string_view section, std::string_view key,
                                               std::string_view value)>& visit) const;

    // The file text: every value written between double quotes, so that blanks at either end
    // survive a parse; values must not hold line breaks (callers escape them).
    std::string serialize() const;

    static bool equalsIgnoreCase(std::string_view a, std::string_view b);
    // c as names compare here: ASCII letters in lower case.
    static char foldedChar(char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // Appends name as names compare here: ASCII letters in lower case, so that two names equal
    // by equalsIgnoreCase append the same text (for keeping names in a map).
    static void appendFolded(std::string& folded, std::string_view name);

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    const Section* findSection(std::string_view name) const;
    Section* findSection(std::string_view name);

    std::vector<Section> m_sections;
};

} // namespace ravelin
