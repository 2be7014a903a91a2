#include "xml/xml_records.h"

#include "xml/xml_decode.h"
#include "xml/xml_parser.h"
#include "xml/xml_scanner.h"

#include <limits>
#include <new>

namespace ravelin {

// Notes where the attributes and text of every element called tag below the top one stand. The
// scanner hands an element's text over right after its start tag, before any child.
class XmlRecords::Finder {
public:
    Finder(std::string_view source, std::string_view tag, XmlRecords& records)
        : m_source(source.data()), m_tag(tag), m_records(records) {}

    void declarationAttribute(std::string_view name, std::string_view raw) {
        xmlDeclare(name, raw, m_records.m_encoding, m_version);
    }
    void startElement(std::string_view name) {
        m_inRecord = m_belowTop && name == m_tag;
        if (m_inRecord) {
            m_records.m_places.push_back(
                {static_cast<std::uint32_t>(m_records.m_attributes.size()), {}});
        }
        m_belowTop = true;
    }
    void attribute(std::string_view name, std::string_view raw, bool plain) {
        if (m_inRecord) {
            const Span nameSpan = spanOf(name);
            m_records.m_attributes.push_back(
                {nameSpan.offset, nameSpan.length, plain ? 1u : 0u, spanOf(raw)});
        }
    }
    void text(std::string_view raw) {
        if (m_inRecord) {
            m_records.m_places.back().text = spanOf(raw);
        }
    }
    void endElement() { m_inRecord = false; }

private:
    Span spanOf(std::string_view piece) const {
        return {static_cast<std::uint32_t>(piece.data() - m_source),
                static_cast<std::uint32_t>(piece.size())};
    }

    const char* m_source;
    std::string_view m_tag;
    XmlRecords& m_records;
    std::string m_version;
    bool m_belowTop = false;
    bool m_inRecord = false; // the last start tag read is a record's
};

XmlResult XmlRecords::open(std::shared_ptr<const std::string> text, std::string_view tag) {
    clear();
    if (!text) {
        text = std::make_shared<const std::string>();
    }
    // Offsets are kept in 32 bits, as the tree keeps its lengths, names' lengths in 31.
    if (text->size() > std::numeric_limits<std::int32_t>::max()) {
        return XmlResult{xmlstatus::kAllocMemory, 0, 0};
    }
    m_source = std::move(text);
    const std::string_view source = *m_source;
    XmlResult result;
    try {
        Finder finder(source, tag, *this);
        XmlScanner<Finder> scanner(source, finder);
        result.status = scanner.parse();
        if (!result.ok()) {
            xmlPosition(source, scanner.offset(), result.line, result.column);
        }
    } catch (const std::bad_alloc&) {
        result = XmlResult{xmlstatus::kAllocMemory, 0, 0};
    }
    if (!result.ok()) {
        clear();
    }
    return result;
}

void XmlRecords::clear() {
    m_source.reset();
    m_places = std::vector<RecordPlace>();
    m_attributes = std::vector<AttributePlace>();
    m_encoding = EncodingIso;
    m_record = XmlRecord{};
    m_decoded = std::string();
}

const XmlRecord& XmlRecords::read(std::size_t index) {
    const RecordPlace& place = m_places[index];
    const std::size_t lastAttribute =
        index + 1 < m_places.size() ? m_places[index + 1].firstAttribute : m_attributes.size();
    // Decoding never lengthens a value, so room for all of them as they stand is enough, and
    // the buffer does not move while values are written to it.
    std::size_t room = place.text.length;
    for (std::size_t at = place.firstAttribute; at < lastAttribute; ++at) {
        room += m_attributes[at].value.length;
    }
    if (m_decoded.size() < room) {
        m_decoded.resize(room);
    }
    char* out = m_decoded.data();
    const auto decoded = [&](std::string_view raw) {
        if (!xmlNeedsDecoding(raw, m_encoding)) {
            return raw;
        }
        const std::string_view value(out, xmlDecode(raw, m_encoding, out));
        out += value.size();
        return value;
    };
    m_record.text = decoded(view(place.text));
    m_record.attributes.clear();
    for (std::size_t at = place.firstAttribute; at < lastAttribute; ++at) {
        const AttributePlace& attribute = m_attributes[at];
        const std::string_view raw = view(attribute.value);
        m_record.attributes.push_back(
            {{m_source->data() + attribute.nameOffset, attribute.nameLength},
             attribute.plain ? raw : decoded(raw)});
    }
    return m_record;
}

} // namespace ravelin
