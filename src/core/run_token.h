#pragma once

// Run tokens: one pending or running execution of one object, carrying the variable store that
// travels along the links. The job keeps them in insertion order for the duration of a run.

#include "core/varlist.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace ravelin {

class OBJECT;

enum class TokenState { Done = 0, Pending = 1, Started = 2 };

struct RUNTOKEN {
    VARLIST variables;
    OBJECT* object = nullptr;
    TokenState state = TokenState::Pending;
};

// The job's tokens in insertion order. Tokens keep their address until they are removed, so an
// object may hold on to the store of the token that started it. Removed tokens are kept for
// reuse: a chain of objects then runs without allocating a token per step.
class RunTokenList {
public:
    RunTokenList() = default;
    RunTokenList(const RunTokenList&) = delete;
    RunTokenList& operator=(const RunTokenList&) = delete;
    ~RunTokenList();

    // A pending token for object with a copy of (or with) variables, appended at the end. The
    // list owns it. May throw std::bad_alloc.
    RUNTOKEN& append(OBJECT& object, const VARLIST& variables);
    RUNTOKEN& append(OBJECT& object, VARLIST&& variables);

    std::size_t size() const { return m_tokens.size() - m_head; }
    bool empty() const { return size() == 0; }
    // Valid for index < size(); stays valid while tokens are appended.
    RUNTOKEN& operator[](std::size_t index) { return *m_tokens[m_head + index]; }
    const RUNTOKEN& operator[](std::size_t index) const { return *m_tokens[m_head + index]; }

    // Removes every token in state Done, keeping the order of the others. Linear in size().
    void removeDone();
    // Removes the tokens at positions (ascending; each token in state Done), keeping the order
    // of the others. Moves the tokens in front of the first position or those behind the last,
    // whichever are fewer: a queue of records loses its first token without shifting the rest.
    void remove(const std::vector<std::size_t>& positions);
    // Destroys every token whatever its state.
    void clear();

private:
    std::unique_ptr<RUNTOKEN> fresh(OBJECT& object);
    // Room for one more token, so that appending the token taken by fresh cannot fail.
    void makeRoom();
    // Keeps a removed token for reuse while there is room; otherwise leaves it to be destroyed.
    void recycle(std::unique_ptr<RUNTOKEN>& token) noexcept;
    void closeGapsForward(const std::vector<std::size_t>& positions);
    void closeGapsBackward(const std::vector<std::size_t>& positions);
    // Gives back the slots in front of the first token once they are as many as the tokens.
    void dropHead();

    // The tokens are m_tokens[m_head, end); the slots in front are empty, left by removals.
    std::vector<std::unique_ptr<RUNTOKEN>> m_tokens;
    std::size_t m_head = 0;
    std::vector<std::unique_ptr<RUNTOKEN>> m_spare;
};

} // namespace ravelin
