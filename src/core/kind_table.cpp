/*
 * Looks up static kind rows. findByTag binary-searches the span, which the constructor asserts is
 * sorted by tag. findByKind scans every row, since rows are not ordered by code. kindName resolves
 * a row's localized default name.
 */
#include "core/kind_table.h"

#include "core/resource_strings.h"

#include <algorithm>
#include <cassert>

namespace ravelin {

std::string kindName(const KindInfo& kind, const ResourceStrings& strings) {
    return strings.text(kind.nameStringId, kind.defaultName);
}

KindTable::KindTable(std::span<const KindInfo> rowsSortedByTag) : m_rows(rowsSortedByTag) {
    assert(std::is_sorted(m_rows.begin(), m_rows.end(),
                          [](const KindInfo& a, const KindInfo& b) { return a.tag < b.tag; }));
}

const KindInfo* KindTable::findByTag(std::string_view tag) const {
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), tag,
                               [](const KindInfo& row, std::string_view t) { return row.tag < t; });
    // lower_bound stops at the first row whose tag is not less than tag, so only an exact match
    // counts; any other row gives null.
    return it != m_rows.end() && it->tag == tag ? &*it : nullptr;
}

const KindInfo* KindTable::findByKind(KindCode kind) const {
    auto it = std::find_if(m_rows.begin(), m_rows.end(),
                           [kind](const KindInfo& row) { return row.kind == kind; });
    return it != m_rows.end() ? &*it : nullptr;
}

} // namespace ravelin
