#include "objects/data/sql_statement.h"

#include "core/expansion.h"
#include "core/varlist.h"

namespace ravelin {

namespace {

// The offset just after the quote that closes the quoted run starting at begin (a doubled quote
// stands for one and does not close it); npos when nothing closes it.
std::size_t quotedEnd(std::string_view text, std::size_t begin) {
    const char quote = text[begin];
    for (std::size_t at = begin + 1; at < text.size(); ++at) {
        if (text[at] != quote) {
            continue;
        }
        if (at + 1 < text.size() && text[at + 1] == quote) {
            ++at;
            continue;
        }
        return at + 1;
    }
    return std::string_view::npos;
}

// The offset just after the comment starting at begin; npos for a block comment left open.
std::size_t commentEnd(std::string_view text, std::size_t begin) {
    if (text[begin] == '-') {
        const std::size_t feed = text.find('\n', begin);
        return feed == std::string_view::npos ? text.size() : feed + 1;
    }
    const std::size_t close = text.find("*/", begin + 2);
    return close == std::string_view::npos ? close : close + 2;
}

bool startsComment(std::string_view text, std::size_t at) {
    const std::string_view rest = text.substr(at);
    return rest.starts_with("--") || rest.starts_with("/*");
}

// text with every doubled quote read as one.
std::string undoubled(std::string_view text, char quote) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        result += text[at];
        if (text[at] == quote && at + 1 < text.size() && text[at + 1] == quote) {
            ++at;
        }
    }
    return result;
}

// text with each reference replaced by its expanded value, every quote of a value doubled.
std::string expandQuoted(std::string_view text, char quote, const VARLIST& variables) {
    std::string result;
    std::size_t copied = 0;
    for (auto ref = findReference(text); ref; ref = findReference(text, ref->end)) {
        result.append(text.substr(copied, ref->begin - copied));
        for (const char c : variables.expand(text.substr(ref->begin, ref->end - ref->begin))) {
            result += c;
            if (c == quote) {
                result += c;
            }
        }
        copied = ref->end;
    }
    result.append(text.substr(copied));
    return result;
}

class StatementBuilder {
public:
    explicit StatementBuilder(const VARLIST& variables) : m_variables(variables) {}

    // Plain statement text: references expanded.
    void plain(std::string_view text) { m_result.text += m_variables.expand(text); }
    void verbatim(std::string_view text) { m_result.text += text; }
    // A whole literal, quotes included.
    void literal(std::string_view text) {
        const std::string_view inside = text.substr(1, text.size() - 2);
        if (!findReference(inside)) {
            return verbatim(text);
        }
        m_result.text += '?';
        m_result.parameters.push_back(m_variables.expand(undoubled(inside, '\'')));
    }
    // A whole double-quoted identifier.
    void identifier(std::string_view text) {
        m_result.text += '"';
        m_result.text += expandQuoted(text.substr(1, text.size() - 2), '"', m_variables);
        m_result.text += '"';
    }
    SqlStatement take() { return std::move(m_result); }

private:
    const VARLIST& m_variables;
    SqlStatement m_result;
};

} // namespace

SqlStatement prepareSqlStatement(std::string_view statement, const VARLIST& variables) {
    StatementBuilder builder(variables);
    std::size_t plainFrom = 0;
    std::size_t at = 0;
    while (at < statement.size()) {
        const char c = statement[at];
        const bool quoted = c == '\'' || c == '"';
        if (!quoted && !startsComment(statement, at)) {
            ++at;
            continue;
        }
        builder.plain(statement.substr(plainFrom, at - plainFrom));
        const std::size_t end = quoted ? quotedEnd(statement, at) : commentEnd(statement, at);
        if (end == std::string_view::npos) {
            builder.verbatim(statement.substr(at));
            return builder.take();
        }
        const std::string_view part = statement.substr(at, end - at);
        if (c == '\'') {
            builder.literal(part);
        } else if (c == '"') {
            builder.identifier(part);
        } else {
            builder.verbatim(part);
        }
        at = plainFrom = end;
    }
    builder.plain(statement.substr(plainFrom));
    return builder.take();
}

} // namespace ravelin
