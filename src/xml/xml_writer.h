#pragma once

// The writer behind XmlCtlDocument::toText and SaveFile.

#include "xml/xml_document.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ravelin {

class XmlWriter {
public:
    // Receives the text piece by piece; returns false to end the writing.
    using Sink = std::function<bool(std::string_view)>;

    // Levels nested deeper than this are written without indentation.
    static constexpr int kMaxIndentedDepth = 256;
    // The size of the pieces handed to the sink (a piece ends at an element).
    static constexpr std::size_t kPieceBytes = 64 * 1024;

    XmlWriter(Encoding encoding, Sink sink);

    // Writes the declaration and the tree below root. False when the sink ended the writing.
    bool write(const XmlCtlElement& root);

private:
    void writeDocument(const XmlCtlElement& root);
    bool writeOpen(const XmlCtlElement& element, int depth);
    void writeClose(const XmlCtlElement& element, int depth);
    void writeEscaped(std::string_view text);
    void writeEscapedIso(std::string_view text);
    void writeEscapedUtf8(std::string_view text);
    void indent(int depth);
    bool flush();

    bool m_utf8;
    Sink m_sink;
    std::string m_out;
    bool m_ok = true;
};

} // namespace ravelin
