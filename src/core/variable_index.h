#pragma once

// The hashed index beside a store's ordered variables: it finds the first variable of a name,
// compared as namesEqual compares, without walking the store, so a lookup costs the same in a
// store of ten variables as in one of ten thousand. It holds positions rather than pointers, so
// a copied store copies its index as it is.

#include "core/variable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ravelin {

class VariableIndex {
public:
    static constexpr std::size_t kMissing = static_cast<std::size_t>(-1);

    bool empty() const { return m_slots.empty(); }
    // The position in variables of the first variable called name (whose nameHash is hash), or
    // kMissing. variables must be the list the index was built for.
    std::size_t find(const std::vector<VARIABLE>& variables, std::string_view name,
                     std::uint32_t hash) const;
    // Indexes the variable at position unless an earlier one has its name, which stays the one
    // found. May throw std::bad_alloc.
    void add(const std::vector<VARIABLE>& variables, std::size_t position);
    // Indexes every variable anew, as after a removal moved the positions behind it.
    void rebuild(const std::vector<VARIABLE>& variables);
    void clear() {
        m_slots.clear();
        m_used = 0;
    }

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t position = kEmpty;
    };
    // The slot holding name, or the empty slot where it belongs.
    std::size_t slotFor(const std::vector<VARIABLE>& variables, std::string_view name,
                        std::uint32_t hash) const;
    void resize(std::size_t slots);

    std::vector<Slot> m_slots; // a power of two of them, at most half in use
    std::size_t m_used = 0;
};

} // namespace ravelin
