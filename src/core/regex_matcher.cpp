/*
 * Compiles regular expressions with PCRE2 in 8-bit mode, keeps them in a per-matcher cache and
 * answers whether a pattern matches a subject. search asks the cache for the compiled pattern,
 * reports a pattern that fails to compile to the user interface, and runs one match with fresh
 * match data.
 */
#include "core/regex_matcher.h"

#include "core/user_interface.h"

// This must come before pcre2.h, which selects the 8-bit functions from it; with no UTF option,
// each byte is one character.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <string>
#include <unordered_map>

namespace ravelin {

namespace {

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeDeleter>;
using MatchDataPtr = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

CodePtr compile(std::string_view pattern) {
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // The error code and offset are discarded, so a compile failure shows only as a null pointer.
    return CodePtr(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                 PCRE2_DOTALL, &error, &errorOffset, nullptr));
}

bool matches(const pcre2_code& code, std::string_view subject) {
    // Sized from the pattern, so that a match with many groups is never taken for "no match".
    const MatchDataPtr data(pcre2_match_data_create_from_pattern(&code, nullptr));
    if (!data) {
        return false;
    }
    const int rc = pcre2_match(&code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                               0, 0, data.get(), nullptr);
    // Any negative code reads as no match: both no-match itself and a library error such as a hit
    // limit.
    return rc >= 0;
}

} // namespace

class RegexMatcher::Cache {
public:
    // The compiled pattern, or null when it does not compile (failures are not kept: the user is
    // to be told again at the next evaluation).
    const pcre2_code* find(std::string_view pattern) {
        const std::string key(pattern);
        if (const auto found = m_codes.find(key); found != m_codes.end()) {
            return found->second.get();
        }
        CodePtr code = compile(pattern);
        if (!code) {
            return nullptr;
        }
        // Clearing before inserting keeps at most 32 patterns: the 33rd distinct pattern empties
        // the map and becomes its only entry.
        if (m_codes.size() >= kMaxCachedPatterns) {
            m_codes.clear();
        }
        return m_codes.emplace(key, std::move(code)).first->second.get();
    }

private:
    std::unordered_map<std::string, CodePtr> m_codes;
};

RegexMatcher::RegexMatcher(UserInterface* ui) : m_ui(ui), m_cache(std::make_unique<Cache>()) {}
RegexMatcher::~RegexMatcher() = default;
RegexMatcher::RegexMatcher(RegexMatcher&&) noexcept = default;
RegexMatcher& RegexMatcher::operator=(RegexMatcher&&) noexcept = default;

bool RegexMatcher::search(std::string_view pattern, std::string_view subject) {
    const pcre2_code* code = m_cache->find(pattern);
    if (code == nullptr) {
        if (m_ui != nullptr) {
            m_ui->errorBox(BoxKind::Error, "BadRegularExpression");
        }
        return false;
    }
    return matches(*code, subject);
}

} // namespace ravelin
