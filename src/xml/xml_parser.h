#pragma once

// Reads the dialect into a document's tree. Strings that need no decoding point straight into
// the source text, which the document keeps in its arena; only values with character references
// (or, in UTF-8 mode, bytes above 0x7F) are decoded into a copy of their own.

#include "xml/xml_document.h"

#include <cstddef>

namespace ravelin {

class XmlParser {
public:
    // source must live in doc's arena (or otherwise outlive the tree).
    XmlParser(XmlCtlDocument& doc, std::string_view source);

    // Parses the declaration and the root element. Returns a status; on failure
    // errorOffset() is the byte position where reading stopped.
    int parse();
    std::size_t errorOffset() const { return static_cast<std::size_t>(m_pos - m_begin); }

private:
    bool atEnd() const { return m_pos >= m_end; }
    char peek(std::size_t ahead = 0) const { return m_pos + ahead < m_end ? m_pos[ahead] : '\0'; }
    void skipSpace();
    std::string_view readName();
    int readDeclaration();
    int readAttribute(XmlString& name, XmlString& value);
    int readAttributes(XmlCtlElement& element);
    int readStartTag(XmlCtlElement& element, bool& open);
    int readEndTag(const XmlCtlElement& element);
    int readTree(XmlCtlElement& top);
    XmlString decode(const char* begin, const char* end);

    XmlCtlDocument& m_doc;
    const char* m_begin;
    const char* m_pos;
    const char* m_end;
};

// Line and column (1-based, bytes) of a byte offset into text.
void xmlPosition(std::string_view text, std::size_t offset, int& line, int& column);

} // namespace ravelin
