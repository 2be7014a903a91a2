/*
 * Builds and searches the tree. Each element keeps singly linked lists of children and attributes
 * with first and last pointers, so appending takes constant time and lookups walk in insertion
 * order. Every name, text and value is copied into the arena through store, so callers' views need
 * not outlive the call. Numbers become decimal text in a stack buffer first. Clear resets the
 * root, which lives outside the arena, before releasing the blocks its links point into.
 */
#include "xml/xml_document.h"

#include "platform/decimal_text.h"
#include "xml/xml_arena.h"

#include <charconv>

namespace ravelin {

namespace {

// For a 32-bit int the longest text, -2147483648, takes 11 bytes. to_chars adds no NUL, so the
// view spans only the written bytes.
std::string_view decimal(int value, char (&buffer)[16]) {
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

} // namespace

bool xmlIsBlank(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A NUL byte counts as content, so "\0" is not blank, while an empty text is.
        if (byte == 0 || byte > 0x20) {
            return false;
        }
    }
    return true;
}

void XmlCtlAttribute::SetValueInt(int value) {
    char buffer[16];
    m_value = m_doc->store(decimal(value, buffer));
}

void XmlCtlElement::reset() {
    m_firstChild = m_lastChild = nullptr;
    m_firstAttr = m_lastAttr = nullptr;
    m_name = XmlString{};
    m_text = XmlString{};
    m_childCount = m_attrCount = 0;
}

void XmlCtlElement::SetName(std::string_view name) {
    m_name = m_doc->store(name);
}

void XmlCtlElement::SetText(std::string_view text) {
    m_text = m_doc->store(text);
}

void XmlCtlElement::SetText(int value) {
    char buffer[16];
    SetText(decimal(value, buffer));
}

XmlCtlElement* XmlCtlElement::FindChild(std::string_view name) const {
    for (XmlCtlElement* child = m_firstChild; child; child = child->m_next) {
        if (child->NameIs(name)) {
            return child;
        }
    }
    return nullptr;
}

XmlCtlElement* XmlCtlElement::FindNextInDocument(std::string_view name) const {
    const XmlCtlElement* at = this;
    // Each step descends to the first child if there is one; otherwise it climbs until some
    // element has a next sibling and moves to it. The starting element is never compared, and a
    // null parent above the root ends the search.
    for (;;) {
        if (at->m_firstChild) {
            at = at->m_firstChild;
        } else {
            while (at && !at->m_next) {
                at = at->m_parent;
            }
            if (!at) {
                return nullptr;
            }
            at = at->m_next;
        }
        if (at->NameIs(name)) {
            return const_cast<XmlCtlElement*>(at);
        }
    }
}

XmlCtlElement& XmlCtlElement::AddChild(std::string_view name) {
    XmlCtlElement* child = m_doc->arena().create<XmlCtlElement>(*m_doc, this);
    // A default view with null data leaves the name absent, while a non-null empty view stores an
    // empty one. For example, AddChild() gives hasName() false and AddChild("") gives true.
    if (name.data() != nullptr) {
        child->m_name = m_doc->store(name);
    }
    if (m_lastChild) {
        m_lastChild->m_next = child;
    } else {
        m_firstChild = child;
    }
    m_lastChild = child;
    ++m_childCount;
    return *child;
}

XmlCtlElement& XmlCtlElement::AddChildText(std::string_view name, std::string_view text) {
    XmlCtlElement& child = AddChild(name);
    child.SetText(text);
    return child;
}

XmlCtlAttribute* XmlCtlElement::FindAttribute(std::string_view name) const {
    for (XmlCtlAttribute* attr = m_firstAttr; attr; attr = attr->m_next) {
        if (attr->NameIs(name)) {
            return attr;
        }
    }
    return nullptr;
}

std::string XmlCtlElement::AttrText(std::string_view name, std::string_view fallback,
                                    std::size_t maxChars) const {
    const XmlCtlAttribute* attr = FindAttribute(name);
    // A present attribute wins even when its value is empty; the default maxChars of npos keeps
    // the whole value.
    const std::string_view value = attr ? attr->value() : fallback;
    return std::string(value.substr(0, maxChars));
}

int XmlCtlElement::AttrInt(std::string_view name, int fallback) const {
    const XmlCtlAttribute* attr = FindAttribute(name);
    return attr ? parseDecimal(attr->value()) : fallback;
}

XmlCtlAttribute& XmlCtlElement::appendAttribute() {
    XmlCtlAttribute* attr = m_doc->arena().create<XmlCtlAttribute>(*m_doc);
    if (m_lastAttr) {
        m_lastAttr->m_next = attr;
    } else {
        m_firstAttr = attr;
    }
    m_lastAttr = attr;
    ++m_attrCount;
    return *attr;
}

XmlCtlAttribute& XmlCtlElement::AddAttr(std::string_view name, std::string_view value) {
    XmlCtlAttribute& attr = appendAttribute();
    attr.m_name = m_doc->store(name);
    attr.m_value = m_doc->store(value);
    return attr;
}

XmlCtlAttribute& XmlCtlElement::AddAttrInt(std::string_view name, int value) {
    char buffer[16];
    return AddAttr(name, decimal(value, buffer));
}

XmlCtlDocument::XmlCtlDocument()
    : m_arena(std::make_unique<XmlArena>()), m_root(new XmlCtlElement(*this, nullptr)) {}

XmlCtlDocument::~XmlCtlDocument() = default;

void XmlCtlDocument::Clear() {
    m_root->reset();
    m_arena->release();
}

XmlString XmlCtlDocument::store(std::string_view text) {
    // Copying an empty but non-null text still takes one arena byte, so its pointer stays non-null
    // and empty remains distinct from absent.
    return text.data() == nullptr ? XmlString{} : m_arena->copy(text);
}

} // namespace ravelin
