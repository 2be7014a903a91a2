/*
 * Parses, edits and writes INI text with case-insensitive section and key names, compared through
 * IniFile::foldedChar. Sections and entries keep their first-seen order and the spelling first
 * used. parse() merges repeated sections into the first one and keeps the first value of a
 * repeated key. serialize() writes every value in double quotes, which parse() strips again.
 * Lookups scan linearly; only parse() uses a hash set, to detect duplicate keys quickly.
 */
#include "platform/ini_file.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace ravelin {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Every line of every file read passes through here, at every start of the programs.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view withoutQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Key names as the file compares them, for the set of keys a section has so far.
struct FoldedHash {
    // Hashes through foldedChar, as FoldedEqual compares, so names that compare equal always land
    // in the same bucket.
    std::size_t operator()(std::string_view name) const noexcept {
        std::size_t hash = 14695981039346656037ULL; // FNV-1a
        for (const char c : name) {
            hash = (hash ^ static_cast<unsigned char>(IniFile::foldedChar(c))) * 1099511628211ULL;
        }
        return hash;
    }
};

struct FoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const {
        return IniFile::equalsIgnoreCase(a, b);
    }
};

} // namespace

bool IniFile::equalsIgnoreCase(std::string_view a, std::string_view b) {
    // std::ranges::equal over two ranges also requires equal lengths.
    return std::ranges::equal(a, b, [](char x, char y) { return foldedChar(x) == foldedChar(y); });
}

void IniFile::appendFolded(std::string& folded, std::string_view name) {
    folded.reserve(folded.size() + name.size());
    for (const char c : name) {
        folded += foldedChar(c);
    }
}

IniFile IniFile::parse(std::string_view text) {
    IniFile ini;
    Section* current = nullptr;
    // The keys of each section so far, as views of text: a file of many keys must not cost a
    // scan of its section for every key read.
    std::vector<std::unordered_set<std::string_view, FoldedHash, FoldedEqual>> keysOf;
    std::size_t currentIndex = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            const auto close = line.find(']');
            // Without a ']' the rest of the line is the name, so "[Job" names section "Job".
            const auto name = trimmed(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            // A section header seen again continues the earlier section instead of adding a second
            // one.
            current = ini.findSection(name);
            if (current == nullptr) {
                current = &ini.m_sections.emplace_back(Section{std::string(name), {}});
                keysOf.emplace_back();
            }
            currentIndex = static_cast<std::size_t>(current - ini.m_sections.data());
            continue;
        }
        const auto equals = line.find('=');
        // Keys before the first header, and lines without '=', are dropped.
        if (current == nullptr || equals == std::string_view::npos) {
            continue;
        }
        const auto key = trimmed(line.substr(0, equals));
        // insert fails for a key already in the section, so the first value of a key wins and
        // later ones are ignored.
        if (!key.empty() && keysOf[currentIndex].insert(key).second) {
            current->entries.push_back(Entry{
                std::string(key), std::string(withoutQuotes(trimmed(line.substr(equals + 1))))});
        }
    }
    return ini;
}

const IniFile::Section* IniFile::findSection(std::string_view name) const {
    const auto it = std::ranges::find_if(
        m_sections, [&](const Section& s) { return equalsIgnoreCase(s.name, name); });
    return it == m_sections.end() ? nullptr : &*it;
}

IniFile::Section* IniFile::findSection(std::string_view name) {
    // Reuses the const lookup; the const_cast is sound because this overload is called only on a
    // non-const object.
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

std::optional<std::string_view> IniFile::value(std::string_view section,
                                               std::string_view key) const {
    const Section* found = findSection(section);
    if (found == nullptr) {
        return std::nullopt;
    }
    for (const Entry& entry : found->entries) {
        if (equalsIgnoreCase(entry.key, key)) {
            return entry.value;
        }
    }
    return std::nullopt;
}

// Creates the section when missing and replaces the first matching key in place; the key's first
// spelling is kept.
void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    Section* target = findSection(section);
    if (target == nullptr) {
        target = &m_sections.emplace_back(Section{std::string(section), {}});
    }
    for (Entry& entry : target->entries) {
        if (equalsIgnoreCase(entry.key, key)) {
            entry.value = value;
            return;
        }
    }
    target->entries.push_back(Entry{std::string(key), std::string(value)});
}

void IniFile::removeSection(std::string_view section) {
    // Removes every section whose name matches, not just the first.
    std::erase_if(m_sections, [&](const Section& s) { return equalsIgnoreCase(s.name, section); });
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    for (const Section& section : m_sections) {
        names.push_back(section.name);
    }
    return names;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> names;
    if (const Section* found = findSection(section)) {
        for (const Entry& entry : found->entries) {
            names.push_back(entry.key);
        }
    }
    return names;
}

void IniFile::forEachValue(
    const std::function<void(std::string_view, std::string_view, std::string_view)>& visit) const {
    for (const Section& section : m_sections) {
        for (const Entry& entry : section.entries) {
            visit(section.name, entry.key, entry.value);
        }
    }
}

std::string IniFile::serialize() const {
    std::string text;
    for (const Section& section : m_sections) {
        // A blank line separates sections, but none comes before the first.
        if (!text.empty()) {
            text += '\n';
        }
        text += '[' + section.name + "]\n";
        for (const Entry& entry : section.entries) {
            // Each value is wrapped in one pair of double quotes, so set("Job", "Name", "a b")
            // writes Name="a b". A value that is itself quoted, like "q", is written as ""q"", and
            // parse() gives back "q".
            text += entry.key + "=\"" + entry.value + "\"\n";
        }
    }
    return text;
}

} // namespace ravelin
