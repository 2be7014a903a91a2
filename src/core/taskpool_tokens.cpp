#include "core/run_token.h"

#include <algorithm>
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

void RunTokenList::makeRoom() {
    // Doubling: growing by one would move every token at each append once the queue outgrew the
    // room it had.
    if (m_tokens.size() == m_tokens.capacity()) {
        m_tokens.reserve(std::max<std::size_t>(16, 2 * m_tokens.capacity()));
    }
}

RUNTOKEN& RunTokenList::append(OBJECT& object, const VARLIST& variables) {
    makeRoom();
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
    makeRoom();
    std::unique_ptr<RUNTOKEN> token = fresh(object);
    token->variables = std::move(variables);
    m_tokens.push_back(std::move(token));
    return *m_tokens.back();
}

void RunTokenList::remove(const std::vector<std::size_t>& positions) {
    if (positions.empty()) {
        return;
    }
    if (positions.front() < size() - positions.back()) {
        closeGapsBackward(positions);
    } else {
        closeGapsForward(positions);
    }
    dropHead();
}

void RunTokenList::closeGapsForward(const std::vector<std::size_t>& positions) {
    auto kept = m_tokens.begin() + static_cast<std::ptrdiff_t>(m_head + positions.front());
    auto next = positions.begin();
    for (std::size_t index = positions.front(); index < size(); ++index) {
        auto& slot = m_tokens[m_head + index];
        if (next != positions.end() && *next == index) {
            recycle(slot);
            ++next;
        } else {
            *kept++ = std::move(slot);
        }
    }
    m_tokens.erase(kept, m_tokens.end());
}

void RunTokenList::closeGapsBackward(const std::vector<std::size_t>& positions) {
    std::size_t kept = m_head + positions.back() + 1;
    auto next = positions.rbegin();
    for (std::size_t index = positions.back() + 1; index-- > 0;) {
        auto& slot = m_tokens[m_head + index];
        if (next != positions.rend() && *next == index) {
            recycle(slot);
            ++next;
        } else {
            m_tokens[--kept] = std::move(slot);
        }
    }
    // What is left in front holds moved-from slots and removed tokens there was no room to keep.
    for (std::size_t slot = m_head; slot < kept; ++slot) {
        m_tokens[slot].reset();
    }
    m_head = kept;
}

void RunTokenList::dropHead() {
    if (m_head == 0 || m_head < size()) {
        return;
    }
    m_tokens.erase(m_tokens.begin(), m_tokens.begin() + static_cast<std::ptrdiff_t>(m_head));
    m_head = 0;
}

void RunTokenList::removeDone() {
    auto kept = m_tokens.begin();
    for (auto token = m_tokens.begin() + static_cast<std::ptrdiff_t>(m_head);
         token != m_tokens.end(); ++token) {
        if ((*token)->state != TokenState::Done) {
            std::swap(*kept++, *token);
        } else {
            recycle(*token);
        }
    }
    // What is left behind the kept tokens is done: recycled (null) or to be destroyed.
    m_tokens.erase(kept, m_tokens.end());
    m_head = 0;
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
    m_head = 0;
    m_spare.clear();
}

} // namespace ravelin
