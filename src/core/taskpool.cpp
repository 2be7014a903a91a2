/*
 * Implements the job document: its own settings through a static property table, object creation
 * through the kind table, and ownership of objects and links in two vectors. Objects point back to
 * their job through attachTo, which appendObject and swapContent renew. Links refer to plugs
 * inside objects, so clearing and removing delete links before objects. appendObject, appendLink,
 * removeLink and removeObject mark the job modified; clear does not.
 */
#include "core/taskpool.h"

#include "core/object_names.h"

#include <algorithm>
#include <utility>

namespace ravelin {

TASKPOOL::TASKPOOL(const KindTable& kinds) : m_kinds(&kinds) {}

TASKPOOL::~TASKPOOL() {
    clear();
}

PropertyTable TASKPOOL::properties() {
    using enum PropertyStorage;
    // Built once. Each entry names the member its codec reads and writes and whether that member
    // is stored as an attribute or a child element. The static_assert checks at compile time that
    // the entries stay sorted by name.
    static constexpr auto kTable = settingsTable<TASKPOOL>({
        {"Demo", kPropDemo, Attribute, codec::integer<&TASKPOOL::m_demo>()},
        {"Grid", kPropGrid, ChildElement, codec::integer<&TASKPOOL::m_grid>()},
        {"Name", kPropName, Attribute, codec::text<&TASKPOOL::m_name>(kMaxNameLength)},
        {"Raster", kPropRaster, ChildElement, codec::integer<&TASKPOOL::m_raster>()},
        {"ReadOnly", kPropReadOnly, Attribute, codec::integer<&TASKPOOL::m_readOnly>()},
        {"Version", kPropVersion, Attribute, codec::text<&TASKPOOL::m_version>(kMaxVersionLength)},
    });
    static_assert(isSortedByName(kTable));
    return kTable;
}

std::optional<std::string> TASKPOOL::GetProperty(int id) const {
    return formatProperty(properties(), id, this);
}

int TASKPOOL::SetProperty(int id, std::string_view value) {
    return parseProperty(properties(), id, value, this);
}

int TASKPOOL::SetPropertyByName(std::string_view name, std::string_view value) {
    const PropertyEntry* entry = findProperty(properties(), name);
    // An unknown name gives -1, the same result SetProperty gives for an unknown id.
    return entry ? SetProperty(entry->id, value) : -1;
}

// Only the six settings are copied; objects, links, tokens, the modified flag and the run
// attachment stay as they are.
void TASKPOOL::copyPropertiesFrom(const TASKPOOL& other) {
    m_version = other.m_version;
    m_name = other.m_name;
    m_readOnly = other.m_readOnly;
    m_demo = other.m_demo;
    m_raster = other.m_raster;
    m_grid = other.m_grid;
}

std::unique_ptr<OBJECT> TASKPOOL::createObject(KindCode kind) {
    const KindInfo* info = m_kinds->findByKind(kind);
    // A kind missing from the table, or one whose entry has no factory, yields null.
    return info && info->factory ? info->factory(*this, *info) : nullptr;
}

std::unique_ptr<OBJECT> TASKPOOL::createObject(std::string_view tag) {
    const KindInfo* info = m_kinds->findByTag(tag);
    return info && info->factory ? info->factory(*this, *info) : nullptr;
}

OBJECT& TASKPOOL::appendObject(std::unique_ptr<OBJECT> object) {
    // Attaching comes before the move, while object still holds the pointer; after push_back the
    // local pointer is empty.
    object->attachTo(*this);
    m_objects.push_back(std::move(object));
    m_modified = true;
    return *m_objects.back();
}

LINK& TASKPOOL::appendLink(std::unique_ptr<LINK> link) {
    m_links.push_back(std::move(link));
    m_modified = true;
    return *m_links.back();
}

LINK& TASKPOOL::addLink(PLUG& from, PLUG& to) {
    return appendLink(std::make_unique<LINK>(from, to));
}

void TASKPOOL::clear() {
    // Tokens hold pointers to objects, so they are destroyed before the objects.
    m_tokens.clear();
    // Links point into the objects' plugs, so they go first.
    m_links.clear();
    m_objects.clear();
}

void TASKPOOL::swapContent(TASKPOOL& other) {
    std::swap(m_objects, other.m_objects);
    std::swap(m_links, other.m_links);
    std::swap(m_version, other.m_version);
    std::swap(m_name, other.m_name);
    std::swap(m_modified, other.m_modified);
    std::swap(m_readOnly, other.m_readOnly);
    std::swap(m_demo, other.m_demo);
    std::swap(m_raster, other.m_raster);
    std::swap(m_grid, other.m_grid);
    // After the swap, each object is attached to the job that now owns it. Tokens, the run
    // context, the info level and single stepping are not exchanged.
    for (const auto& object : m_objects) {
        object->attachTo(*this);
    }
    for (const auto& object : other.m_objects) {
        object->attachTo(other);
    }
}

std::vector<std::unique_ptr<OBJECT>> TASKPOOL::releaseObjects() {
    // The old vector is returned and an empty one is left behind; the objects are not reattached.
    return std::exchange(m_objects, {});
}

std::vector<std::unique_ptr<LINK>> TASKPOOL::releaseLinks() {
    return std::exchange(m_links, {});
}

// A linear search in document order. skip lets a caller test a name against every object but one.
OBJECT* TASKPOOL::findObject(std::string_view name, const OBJECT* skip) const {
    for (const auto& object : m_objects) {
        if (object.get() != skip && object->nameEquals(name)) {
            return object.get();
        }
    }
    return nullptr;
}

LINK* TASKPOOL::findLinkTo(const PLUG& to) const {
    for (const auto& link : m_links) {
        // Plugs are compared by address, so only a link to this very plug matches.
        if (&link->to() == &to) {
            return link.get();
        }
    }
    return nullptr;
}

LINK* TASKPOOL::findLink(const PLUG& from, const PLUG& to) const {
    for (const auto& link : m_links) {
        if (&link->from() == &from && &link->to() == &to) {
            return link.get();
        }
    }
    return nullptr;
}

void TASKPOOL::removeLink(LINK& link) {
    // The link is matched by address. Even when it is not in the list, the list is left as it was
    // and the job is still marked modified.
    std::erase_if(m_links, [&link](const auto& item) { return item.get() == &link; });
    m_modified = true;
}

void TASKPOOL::eraseLinksOf(const OBJECT& object) {
    // This does not set the modified flag; removeObject does that for both steps.
    std::erase_if(m_links, [&object](const auto& link) { return link->touches(object); });
}

void TASKPOOL::removeObject(OBJECT& object) {
    eraseLinksOf(object);
    std::erase_if(m_objects, [&object](const auto& item) { return item.get() == &object; });
    m_modified = true;
}

std::string TASKPOOL::uniqueName(const OBJECT& object) const {
    // Only the name is computed here; makeUniqueName applies it to the object.
    return UniqueNames(*this, &object).claim(object.name());
}

} // namespace ravelin
