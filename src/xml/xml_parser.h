#pragma once

// Reads the dialect into a document's tree. Strings that need no decoding point straight into
// the source text, which the document keeps in its arena; only values with character references
// (or, in UTF-8 mode, bytes above 0x7F) are decoded into a copy of their own.

#include "xml/xml_document.h"

#include <cstddef>
#include <string_view>

namespace ravelin {

template <typename Handler>
class XmlScanner;

class XmlParser {
public:
    // source must live in doc's arena (or otherwise outlive the tree).
    XmlParser(XmlCtlDocument& doc, std::string_view source);

    // Parses the declaration and the root element. Returns a status; on failure
    // errorOffset() is the byte position where reading stopped. Throws std::bad_alloc.
    int parse();
    std::size_t errorOffset() const { return m_errorOffset; }

private:
    friend class XmlScanner<XmlParser>;
    void declarationAttribute(std::string_view name, std::string_view raw);
    void startElement(std::string_view name);
    void attribute(std::string_view name, std::string_view raw, bool plain);
    void text(std::string_view raw);
    void endElement();
    XmlString decode(std::string_view raw);

    XmlCtlDocument& m_doc;
    std::string_view m_source;
    XmlCtlElement* m_current = nullptr; // the innermost open element
    std::size_t m_errorOffset = 0;
};

// Line and column (1-based, bytes) of a byte offset into text.
void xmlPosition(std::string_view text, std::size_t offset, int& line, int& column);

} // namespace ravelin
