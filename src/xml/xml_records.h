#pragma once

// The elements of one name in a document, read one at a time without building a tree: for
// walking documents of many thousands of records. Opening checks the whole document as
// XmlCtlDocument::ParseText does and remembers where the attributes and text of each element of
// the name stand in the source; reading one decodes them from there.

#include "xml/xml_document.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

struct XmlRecordAttribute {
    std::string_view name;
    std::string_view value; // decoded
};

// One element as read: views valid until the next read, open or clear.
struct XmlRecord {
    std::string_view text;                      // decoded; empty when the element has none
    std::vector<XmlRecordAttribute> attributes; // in document order, repeated names included
};

class XmlRecords {
public:
    // Takes text (up to its first NUL byte) as the source, held until the next open or clear, and
    // finds the elements called tag in document order, nested ones included; the document's top
    // element never counts. A text that is not well-formed gives the status, line and column
    // ParseText gives, and no elements; out of memory gives kAllocMemory.
    XmlResult open(std::shared_ptr<const std::string> text, std::string_view tag);
    XmlResult open(std::string text, std::string_view tag) {
        return open(std::make_shared<const std::string>(std::move(text)), tag);
    }
    // Forgets the source and the elements.
    void clear();

    std::size_t size() const { return m_places.size(); }
    // The element at index (below size()), its values decoded as the tree decodes them.
    const XmlRecord& read(std::size_t index);

    Encoding encoding() const { return m_encoding; }

private:
    class Finder;

    // A piece of m_source.
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    struct AttributePlace {
        std::uint32_t nameOffset = 0;
        std::uint32_t nameLength : 31 = 0;
        std::uint32_t plain : 1 = 0; // nothing in the value to decode
        Span value;
    };
    struct RecordPlace {
        std::uint32_t firstAttribute = 0; // index into m_attributes
        Span text;
    };

    std::string_view view(Span span) const { return {m_source->data() + span.offset, span.length}; }

    // Shared with whoever gave it, a variable's value perhaps: it never changes, and stays while
    // the flow changes or drops the variable between records.
    std::shared_ptr<const std::string> m_source;
    std::vector<RecordPlace> m_places;        // in document order
    std::vector<AttributePlace> m_attributes; // of all records, in document order
    Encoding m_encoding = EncodingIso;
    XmlRecord m_record;
    std::string m_decoded; // the values of m_record that needed decoding
};

} // namespace ravelin
