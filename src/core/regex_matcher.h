#pragma once

// Regular-expression search for the "REGEXP" comparison. Patterns are compiled with '.' matching
// line breaks too and searched from the start of the subject; subjects are bytes (Windows-1252
// texts or binary data), never UTF-8. A condition inside a loop evaluates the same few patterns
// again and again, so compiled patterns are kept.

#include <cstddef>
#include <memory>
#include <string_view>

namespace ravelin {

class UserInterface;

class RegexMatcher {
public:
    // ui is told about every pattern that does not compile; it may be null and must outlive the
    // matcher.
    explicit RegexMatcher(UserInterface* ui = nullptr);
    ~RegexMatcher();
    RegexMatcher(RegexMatcher&&) noexcept;
    RegexMatcher& operator=(RegexMatcher&&) noexcept;

    void setUserInterface(UserInterface* ui) { m_ui = ui; }

    // True when pattern matches somewhere in subject. A pattern that does not compile gives false
    // and shows the error box "BadRegularExpression" at every call, so that each evaluation tells
    // the user; a search the library gives up on (its match limit) gives false.
    bool search(std::string_view pattern, std::string_view subject);

    // How many compiled patterns are kept at most; the cache starts afresh when it is full.
    static constexpr std::size_t kMaxCachedPatterns = 32;

private:
    class Cache;
    UserInterface* m_ui;
    std::unique_ptr<Cache> m_cache;
};

} // namespace ravelin
