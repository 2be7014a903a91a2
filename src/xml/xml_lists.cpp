// Lists are stored as texts of records separated by line feeds and fields separated by tabs; in
// files each record becomes a child element.

#include "platform/bounded_text.h"
#include "xml/xml_document.h"

#include <algorithm>

namespace ravelin {

namespace {

// Cut lengths handed to ListTokenizer: for a list's items, a record list's records, a record's
// fields and the attribute names, in that order.
constexpr std::size_t kListItemLimit = 4999;
constexpr std::size_t kRecordLimit = 9999;
constexpr std::size_t kFieldLimit = 999;
constexpr std::size_t kAttrNameLimit = 99;

// Splits a list: an empty list has no items, and a separator at the very end starts no further
// empty item. Each item is cut to limit characters.
class ListTokenizer {
public:
    // Items are views into list, so list must outlive the tokenizer and every item it returns.
    ListTokenizer(std::string_view list, char separator, std::size_t limit)
        : m_rest(list), m_separator(separator), m_limit(limit) {}

    // Example with separator ',': "a,,b," yields "a", "", "b" and then false. An empty list yields
    // nothing at once.
    bool next(std::string_view& item) {
        if (m_done || m_rest.empty()) {
            return false;
        }
        const std::size_t end = m_rest.find(m_separator);
        // An item longer than m_limit is cut, but the rest of it is skipped along with the
        // separator rather than returned as a further item. min also covers npos, which marks the
        // last item.
        item = m_rest.substr(0, std::min(end, m_limit));
        if (end == std::string_view::npos) {
            m_done = true;
        } else {
            m_rest.remove_prefix(end + 1);
            // A separator that ends the list finishes it here, so no empty item follows.
            m_done = m_rest.empty();
        }
        return true;
    }

private:
    std::string_view m_rest;
    char m_separator;
    std::size_t m_limit;
    bool m_done = false;
};

// A fixed buffer of bufferSize bytes holds bufferSize - 1 characters and the terminator.
void appendToBuffer(std::string& out, std::string_view text, std::size_t bufferSize) {
    // A bufferSize of 0 gives a bound of 0 instead of wrapping below zero.
    appendBounded(out, text, bufferSize == 0 ? 0 : bufferSize - 1);
}

} // namespace

// One child named childName is added per item. A blank attrName puts the item in the child's text;
// otherwise it goes into that attribute. Items are cut to kListItemLimit characters.
void XmlCtlElement::AddListChildren(std::string_view childName, std::string_view attrName,
                                    std::string_view list, char separator) {
    ListTokenizer items(list, separator, kListItemLimit);
    for (std::string_view item; items.next(item);) {
        XmlCtlElement& child = AddChild(childName);
        if (xmlIsBlank(attrName)) {
            child.SetText(item);
        } else {
            child.AddAttr(attrName, item);
        }
    }
}

// Reverses AddListChildren over the children named childName, skipping all others, and bounds
// every append by bufferSize.
std::string XmlCtlElement::JoinListChildren(std::string_view childName, std::string_view attrName,
                                            std::size_t bufferSize, char separator) const {
    std::string out;
    bool first = true;
    for (const XmlCtlElement* child = m_firstChild; child; child = child->m_next) {
        if (!child->NameIs(childName)) {
            continue;
        }
        if (!first) {
            appendToBuffer(out, std::string_view(&separator, 1), bufferSize);
        }
        first = false;
        if (xmlIsBlank(attrName)) {
            appendToBuffer(out, child->text(), bufferSize);
        } else if (const XmlCtlAttribute* attr = child->FindAttribute(attrName)) {
            appendToBuffer(out, attr->value(), bufferSize);
        }
    }
    return out;
}

// Fields pair with names by position: record "1\t2\t3" with attrNames "a\tb" gives a="1" and
// b="2". Fields or names beyond the shorter of the two are dropped.
void XmlCtlElement::AddRecordChildren(std::string_view list, char fieldSeparator,
                                      char recordSeparator, std::string_view childName,
                                      std::string_view attrNames) {
    ListTokenizer records(list, recordSeparator, kRecordLimit);
    for (std::string_view record; records.next(record);) {
        XmlCtlElement& child = AddChild(childName);
        ListTokenizer fields(record, fieldSeparator, kFieldLimit);
        // Built afresh for each record because reading the names consumes the tokenizer.
        ListTokenizer names(attrNames, fieldSeparator, kAttrNameLimit);
        std::string_view field;
        std::string_view name;
        while (fields.next(field) && names.next(name)) {
            child.AddAttr(name, field);
        }
    }
}

// Writes one field per name in attrNames for each matching child, so columns line up. For example,
// names "a\tb" and a child holding only b="2" give "\t2".
std::string XmlCtlElement::JoinRecordChildren(std::size_t bufferSize, char fieldSeparator,
                                              char recordSeparator, std::string_view childName,
                                              std::string_view attrNames) const {
    std::string out;
    bool firstRecord = true;
    for (const XmlCtlElement* child = m_firstChild; child; child = child->m_next) {
        if (!child->NameIs(childName)) {
            continue;
        }
        // Every record but the first is preceded by a separator, so an empty record keeps its
        // place.
        if (!firstRecord) {
            appendToBuffer(out, std::string_view(&recordSeparator, 1), bufferSize);
        }
        firstRecord = false;
        ListTokenizer names(attrNames, fieldSeparator, kAttrNameLimit);
        bool firstField = true;
        for (std::string_view name; names.next(name);) {
            if (!firstField) {
                appendToBuffer(out, std::string_view(&fieldSeparator, 1), bufferSize);
            }
            firstField = false;
            if (const XmlCtlAttribute* attr = child->FindAttribute(name)) {
                appendToBuffer(out, attr->value(), bufferSize);
            }
        }
    }
    return out;
}

} // namespace ravelin
