#include "xml/xml_records.h"

#include "xml/xml_decode.h"
#include "xml/xml_parser.h"
#include "xml/xml_scanner.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <new>

namespace ravelin {

// Notes the offset of every element called tag below the top one.
class XmlRecords::Finder {
public:
    Finder(std::string_view tag, std::vector<std::uint32_t>& starts, Encoding& encoding)
        : m_tag(tag), m_starts(starts), m_encoding(encoding) {}

    void declarationAttribute(std::string_view name, std::string_view raw) {
        xmlDeclare(name, raw, m_encoding, m_version);
    }
    void startElement(std::string_view name, std::size_t offset) {
        if (m_belowTop && name == m_tag) {
            m_starts.push_back(static_cast<std::uint32_t>(offset));
        }
        m_belowTop = true;
    }
    void attribute(std::string_view, std::string_view) {}
    void text(std::string_view) {}
    void endElement() {}

private:
    std::string_view m_tag;
    std::vector<std::uint32_t>& m_starts;
    Encoding& m_encoding;
    std::string m_version;
    bool m_belowTop = false;
};

// Takes one start tag's attributes and text as they stand in the source.
class XmlRecords::Reader {
public:
    explicit Reader(XmlRecord& record) : m_record(record) {}

    void declarationAttribute(std::string_view, std::string_view) {}
    void startElement(std::string_view, std::size_t) {}
    void attribute(std::string_view name, std::string_view raw) {
        m_record.attributes.push_back({name, raw});
    }
    void text(std::string_view raw) { m_record.text = raw; }
    void endElement() {}

private:
    XmlRecord& m_record;
};

XmlResult XmlRecords::open(std::string text, std::string_view tag) {
    clear();
    text.resize(std::min(text.size(), text.find('\0')));
    // Offsets are kept in 32 bits, as the tree keeps its lengths.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        return XmlResult{xmlstatus::kAllocMemory, 0, 0};
    }
    m_source = std::move(text);
    XmlResult result;
    try {
        Finder finder(tag, m_starts, m_encoding);
        XmlScanner<Finder> scanner(m_source, finder);
        result.status = scanner.parse();
        if (!result.ok()) {
            xmlPosition(m_source, scanner.offset(), result.line, result.column);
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
    m_source = std::string();
    m_starts = std::vector<std::uint32_t>();
    m_encoding = EncodingIso;
    m_record = XmlRecord{};
    m_decoded = std::string();
}

const XmlRecord& XmlRecords::read(std::size_t index) {
    m_record.text = {};
    m_record.attributes.clear();
    Reader reader(m_record);
    XmlScanner<Reader> scanner(m_source, reader);
    [[maybe_unused]] const int status = scanner.readStartTagAt(m_starts[index]);
    assert(status == xmlstatus::kOk);
    // Decoding never lengthens a value, so room for all of them as they stand is enough, and
    // the buffer does not move while values are written to it.
    std::size_t room = m_record.text.size();
    for (const XmlRecordAttribute& attribute : m_record.attributes) {
        room += attribute.value.size();
    }
    if (m_decoded.size() < room) {
        m_decoded.resize(room);
    }
    char* out = m_decoded.data();
    const auto decode = [&](std::string_view& value) {
        if (xmlNeedsDecoding(value, m_encoding)) {
            const std::size_t length = xmlDecode(value, m_encoding, out);
            value = std::string_view(out, length);
            out += length;
        }
    };
    decode(m_record.text);
    for (XmlRecordAttribute& attribute : m_record.attributes) {
        decode(attribute.value);
    }
    return m_record;
}

} // namespace ravelin
