/*
 * A linear-probing hash table whose slots hold a name's hash and its variable's position. The slot
 * count is a power of two, so hash & mask picks where a probe starts. add grows the table before
 * it passes half full, so every probe ends on an empty slot. Slots are never removed singly;
 * rebuild re-indexes after positions shift.
 */
#include "core/variable_index.h"

#include <algorithm>

namespace ravelin {

namespace {

constexpr std::size_t kFirstSlots = 32;

} // namespace

std::size_t VariableIndex::slotFor(const std::vector<VARIABLE>& variables, std::string_view name,
                                   std::uint32_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    // The stored hash is compared first, so namesEqual runs only on likely matches.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.position == kEmpty ||
            (slot.hash == hash && namesEqual(variables[slot.position].name(), name))) {
            return at;
        }
    }
}

std::size_t VariableIndex::find(const std::vector<VARIABLE>& variables, std::string_view name,
                                std::uint32_t hash) const {
    if (m_slots.empty()) {
        return kMissing;
    }
    const Slot& slot = m_slots[slotFor(variables, name, hash)];
    return slot.position == kEmpty ? kMissing : slot.position;
}

void VariableIndex::add(const std::vector<VARIABLE>& variables, std::size_t position) {
    // Half the slots stay empty, so that a probe for a missing name ends soon.
    if (2 * (m_used + 1) > m_slots.size()) {
        resize(std::max(kFirstSlots, 2 * m_slots.size()));
    }
    const std::string_view name = variables[position].name();
    const std::uint32_t hash = nameHash(name);
    Slot& slot = m_slots[slotFor(variables, name, hash)];
    if (slot.position == kEmpty) {
        // A repeated name finds the earlier slot and leaves it as it is, m_used included.
        slot = Slot{hash, static_cast<std::uint32_t>(position)};
        ++m_used;
    }
}

void VariableIndex::rebuild(const std::vector<VARIABLE>& variables) {
    std::size_t slots = kFirstSlots;
    // For 40 variables, 32 and 64 fall short of 80, so 128 slots; add therefore never resizes
    // during the rebuild.
    while (slots < 2 * variables.size()) {
        slots *= 2;
    }
    m_slots.assign(slots, Slot{});
    m_used = 0;
    for (std::size_t position = 0; position < variables.size(); ++position) {
        add(variables, position);
    }
}

void VariableIndex::resize(std::size_t slots) {
    std::vector<Slot> old(slots);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.position == kEmpty) {
            continue;
        }
        std::size_t at = slot.hash & mask;
        // The entries are already distinct, so each needs only the first free slot, with no name
        // comparison.
        while (m_slots[at].position != kEmpty) {
            at = (at + 1) & mask;
        }
        m_slots[at] = slot;
    }
}

} // namespace ravelin
