/*
 * Builds a document's tree from the scanner's callbacks: parse runs an XmlScanner with this object
 * as handler, which opens elements under m_current, attaches attributes and text to it, and climbs
 * back to the parent on each end tag. Names and values point straight into the source unless they
 * need decoding, in which case a decoded copy is written into the document's arena.
 */
#include "xml/xml_parser.h"

#include "xml/xml_arena.h"
#include "xml/xml_decode.h"
#include "xml/xml_scanner.h"

#include <algorithm>

namespace ravelin {

namespace {

// The cast to a 32-bit length cannot overflow because parseSource refuses sources of 2^32-1 bytes
// or more before any parser runs.
XmlString viewed(std::string_view text) {
    return XmlString{text.data(), static_cast<std::uint32_t>(text.size())};
}

} // namespace

XmlParser::XmlParser(XmlCtlDocument& doc, std::string_view source) : m_doc(doc), m_source(source) {}

int XmlParser::parse() {
    XmlScanner<XmlParser> scanner(m_source, *this);
    const int status = scanner.parse();
    // The offset is kept only on failure, where xmlPosition turns it into a line and column.
    m_errorOffset = status == xmlstatus::kOk ? 0 : scanner.offset();
    return status;
}

void XmlParser::declarationAttribute(std::string_view name, std::string_view raw) {
    xmlDeclare(name, raw, m_doc.m_encoding, m_doc.m_version);
}

void XmlParser::startElement(std::string_view name) {
    // The first element read is the top one, so it reuses the document's root after resetting it
    // instead of being added as a child.
    if (m_current == nullptr) {
        m_current = &m_doc.Root();
        m_current->reset();
    } else {
        m_current = &m_current->AddChild();
    }
    m_current->m_name = viewed(name);
}

void XmlParser::attribute(std::string_view name, std::string_view raw, bool plain) {
    XmlCtlAttribute& attr = m_current->appendAttribute();
    attr.m_name = viewed(name);
    attr.m_value = plain ? viewed(raw) : decode(raw);
}

void XmlParser::text(std::string_view raw) {
    m_current->m_text = decode(raw);
}

void XmlParser::endElement() {
    m_current = m_current->m_parent;
}

XmlString XmlParser::decode(std::string_view raw) {
    const Encoding encoding = m_doc.encoding();
    if (!xmlNeedsDecoding(raw, encoding)) {
        return viewed(raw);
    }
    // raw.size() bytes are enough because decoding never lengthens a value, and an empty raw still
    // gets one byte.
    char* out = static_cast<char*>(m_doc.arena().allocate(raw.empty() ? 1 : raw.size(), 1));
    return XmlString{out, static_cast<std::uint32_t>(xmlDecode(raw, encoding, out))};
}

void xmlPosition(std::string_view text, std::size_t offset, int& line, int& column) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    column =
        static_cast<int>(offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1)) + 1;
}

} // namespace ravelin
