// Writes a document in the fixed layout: one element per line, a space of indentation per level,
// CR LF line ends, text before the children on a line of its own. The text goes out in pieces of
// bounded size, so that writing a file never holds the whole of it in memory.

#include "xml/xml_writer.h"

#include "platform/cp1252.h"
#include "xml/xml_chars.h"
#include "xml/xml_document.h"

#include <utility>

namespace ravelin {

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

void appendReference(std::string& out, unsigned value, const char* digits) {
    const char reference[6] = {'&', '#', 'x', digits[(value >> 4) & 0xF], digits[value & 0xF], ';'};
    out.append(reference, sizeof reference);
}

bool escapedInUtf8(char32_t cp) {
    switch (cp) {
    case '"':
    case '&':
    case '\'':
    case '<':
    case '>':
    case '`':
    case '|':
    case '~':
    case 0x7F:
        return true;
    default:
        return cp < 0x20;
    }
}

} // namespace

void XmlWriter::writeEscapedIso(std::string_view text) {
    const char* run = text.data();
    const char* end = text.data() + text.size();
    for (const char* at = run; at < end; ++at) {
        if (!xmlchars::writtenRawIso(*at)) {
            m_out.append(run, static_cast<std::size_t>(at - run));
            appendReference(m_out, static_cast<unsigned char>(*at), kUpperHex);
            run = at + 1;
        }
    }
    m_out.append(run, static_cast<std::size_t>(end - run));
}

void XmlWriter::writeEscapedUtf8(std::string_view text) {
    for (const char c : text) {
        const char32_t cp = cp1252CodePoint(static_cast<unsigned char>(c));
        if (escapedInUtf8(cp)) {
            appendReference(m_out, static_cast<unsigned>(cp), kLowerHex);
        } else if (cp < 0x80) {
            m_out.push_back(c);
        } else if (cp < 0x800) {
            m_out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            m_out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            m_out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            m_out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            m_out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
}

void XmlWriter::writeEscaped(std::string_view text) {
    if (m_utf8) {
        writeEscapedUtf8(text);
    } else {
        writeEscapedIso(text);
    }
}

// Writes the start of an element; returns true when its children follow. A nameless element is
// left out with everything below it.
bool XmlWriter::writeOpen(const XmlCtlElement& element, int depth) {
    if (xmlIsBlank(element.name())) {
        return false;
    }
    indent(depth);
    m_out.push_back('<');
    m_out.append(element.name());
    for (const XmlCtlAttribute* attr = element.FirstAttribute(); attr;
         attr = attr->NextAttribute()) {
        m_out.push_back(' ');
        if (!xmlIsBlank(attr->name())) {
            m_out.append(attr->name());
            m_out.append("=\"");
            writeEscaped(attr->value());
            m_out.push_back('"');
        }
    }
    const bool hasText = !xmlIsBlank(element.text());
    if (element.childCount() == 0) {
        if (!hasText) {
            m_out.append("/>\r\n");
            return false;
        }
        m_out.push_back('>');
        writeEscaped(element.text());
        writeClose(element, 0);
        return false;
    }
    m_out.append(">\r\n");
    if (hasText) {
        indent(depth + 1);
        writeEscaped(element.text());
        m_out.append("\r\n");
    }
    return true;
}

void XmlWriter::writeClose(const XmlCtlElement& element, int depth) {
    indent(depth);
    m_out.append("</");
    m_out.append(element.name());
    m_out.append(">\r\n");
}

XmlWriter::XmlWriter(Encoding encoding, Sink sink)
    : m_utf8(encoding == EncodingUtf8), m_sink(std::move(sink)) {
    m_out.reserve(kPieceBytes);
}

void XmlWriter::indent(int depth) {
    // Beyond the bound every line would repeat the blanks of all levels above it: a deep chain
    // would grow with the square of its depth.
    if (depth <= kMaxIndentedDepth) {
        m_out.append(static_cast<std::size_t>(depth), ' ');
    }
}

bool XmlWriter::flush() {
    if (m_ok && !m_out.empty()) {
        m_ok = m_sink(m_out);
    }
    m_out.clear();
    return m_ok;
}

bool XmlWriter::write(const XmlCtlElement& root) {
    writeDocument(root);
    return flush();
}

// Iterative, so that deeply nested trees cannot exhaust the stack.
void XmlWriter::writeDocument(const XmlCtlElement& root) {
    m_out.append("<?xml version=\"1.0\" encoding=\"");
    m_out.append(m_utf8 ? "UTF8" : "ISO-8859-15");
    m_out.append("\"?>\r\n");
    const XmlCtlElement* element = &root;
    int depth = 0;
    for (;;) {
        if (m_out.size() >= kPieceBytes && !flush()) {
            return;
        }
        if (writeOpen(*element, depth)) {
            element = element->FirstChild();
            ++depth;
            continue;
        }
        for (;;) {
            if (element == &root) {
                return;
            }
            if (element->NextSibling()) {
                element = element->NextSibling();
                break;
            }
            element = element->parent();
            --depth;
            writeClose(*element, depth);
        }
    }
}

std::string XmlCtlDocument::toText() const {
    std::string out;
    XmlWriter(m_encoding, [&out](std::string_view piece) {
        out.append(piece);
        return true;
    }).write(*m_root);
    return out;
}

} // namespace ravelin
