#include "core/run_token.h"

#include <new>
#include <utility>

namespace ravelin {

namespace {

// Enough to run wide fan-outs without allocating, small enough not to hoard the stores of a
// burst of records.
constexpr std::size_t kMaxSpareTokens = 256;

} // namespace

RunTokenList::~RunTokenList() = default;

std::unique_ptr<RUNTOKEN> RunTokenList::fresh(OBJECT& object) {
    std::unique_ptr<RUNTOKEN> token;
    if (m_spare.empty()) {
        token = std::make_unique<RUNTOKEN>();
    } else {
        token = std::move(m_spare.back());
        m_spare.pop_back();
    }
    token->object = &object;
    token->state = TokenState::Pending;
    return token;
}

RUNTOKEN& RunTokenList::append(OBJECT& object, const VARLIST& variables) {
    m_tokens.reserve(m_tokens.size() + 1);
    std::unique_ptr<RUNTOKEN> token = fresh(object);
    try {
        // Assignment reuses the spare store's buffers.
        token->variables = variables;
    } catch (...) {
        m_spare.push_back(std::move(token));
        throw;
    }
    m_tokens.push_back(std::move(token));
    return *m_tokens.back();
}

RUNTOKEN& RunTokenList::append(OBJECT& object, VARLIST&& variables) {
    m_tokens.reserve(m_tokens.size() + 1);
    std::unique_ptr<RUNTOKEN> token = fresh(object);
    token->variables = std::move(variables);
    m_tokens.push_back(std::move(token));
    return *m_tokens.back();
}

void RunTokenList::remove(const std::vector<std::size_t>& positions) {
    if (positions.empty()) {
        return;
    }
    auto kept = m_tokens.begin() + static_cast<std::ptrdiff_t>(positions.front());
    auto next = positions.begin();
    for (std::size_t index = positions.front(); index < m_tokens.size(); ++index) {
        if (next != positions.end() && *next == index) {
            recycle(m_tokens[index]);
            ++next;
        } else {
            *kept++ = std::move(m_tokens[index]);
        }
    }
    m_tokens.erase(kept, m_tokens.end());
}

void RunTokenList::removeDone() {
    auto kept = m_tokens.begin();
    for (auto& token : m_tokens) {
        if (token->state != TokenState::Done) {
            std::swap(*kept++, token);
        } else {
            recycle(token);
        }
    }
    // What is left behind the kept tokens is done: recycled (null) or to be destroyed.
    m_tokens.erase(kept, m_tokens.end());
}

void RunTokenList::recycle(std::unique_ptr<RUNTOKEN>& token) noexcept {
    if (m_spare.size() >= kMaxSpareTokens) {
        return;
    }
    try {
        m_spare.push_back(std::move(token));
    } catch (const std::bad_alloc&) {
        // The token is simply destroyed with the others.
    }
}

void RunTokenList::clear() {
    m_tokens.clear();
    m_spare.clear();
}

} // namespace ravelin
