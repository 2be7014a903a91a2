#include "xml/xml_parser.h"

#include "platform/cp1252.h"
#include "xml/xml_arena.h"
#include "xml/xml_chars.h"

#include <algorithm>
#include <cstring>

namespace ravelin {

namespace {

using xmlchars::continuesName;
using xmlchars::isSpace;
using xmlchars::rawInValue;
using xmlchars::startsName;

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 0;
}

// "&#xHH;" needs six bytes; the 'x' and ';' are not checked, matching what the writer produces
// and nothing stricter.
bool isReference(const char* at, const char* end) {
    return end - at >= 6 && at[1] == '#';
}

char referencedByte(const char* at) {
    return static_cast<char>(hexValue(at[3]) * 16 + hexValue(at[4]));
}

// Maps a decoded code point to its single Windows-1252 byte; characters the code page lacks
// become a space.
char byteOfCodePoint(char32_t cp) {
    if (cp > 0xFFFF) {
        cp &= 0xFFFF;
    }
    const int byte = cp1252ByteOf(cp);
    return byte < 0 ? ' ' : static_cast<char>(byte);
}

std::size_t decodeIso(const char* from, const char* end, char* out) {
    char* start = out;
    while (from < end) {
        if (*from == '&' && isReference(from, end)) {
            *out++ = referencedByte(from);
            from += 6;
        } else {
            *out++ = *from++;
        }
    }
    return static_cast<std::size_t>(out - start);
}

std::size_t decodeUtf8(const char* from, const char* end, char* out) {
    char* start = out;
    while (from < end) {
        const auto lead = static_cast<unsigned char>(*from);
        if (lead == '&' && isReference(from, end)) {
            *out++ = referencedByte(from);
            from += 6;
            continue;
        }
        if (lead < 0x80) {
            *out++ = *from++;
            continue;
        }
        int length = 4;
        char32_t cp = lead & 0x07;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
        }
        ++from;
        // Continuation bytes are taken as they come; a sequence cut short by the end of the
        // value uses what is there.
        for (int i = 1; i < length && from < end; ++i, ++from) {
            cp = (cp << 6) | (static_cast<unsigned char>(*from) & 0x3F);
        }
        *out++ = byteOfCodePoint(cp);
    }
    return static_cast<std::size_t>(out - start);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
           });
}

} // namespace

XmlParser::XmlParser(XmlCtlDocument& doc, std::string_view source)
    : m_doc(doc), m_begin(source.data()), m_pos(source.data()),
      m_end(source.data() + source.size()) {}

void XmlParser::skipSpace() {
    while (m_pos < m_end && isSpace(*m_pos)) {
        ++m_pos;
    }
}

std::string_view XmlParser::readName() {
    const char* start = m_pos;
    if (m_pos < m_end && startsName(*m_pos)) {
        ++m_pos;
        while (m_pos < m_end && continuesName(*m_pos)) {
            ++m_pos;
        }
    }
    return std::string_view(start, static_cast<std::size_t>(m_pos - start));
}

XmlString XmlParser::decode(const char* begin, const char* end) {
    const auto size = static_cast<std::size_t>(end - begin);
    const bool utf8 = m_doc.encoding() == EncodingUtf8;
    bool plain = std::memchr(begin, '&', size) == nullptr;
    if (plain && utf8) {
        plain =
            std::none_of(begin, end, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    }
    if (plain) {
        return XmlString{begin, static_cast<std::uint32_t>(size)};
    }
    // Decoding never makes a value longer.
    char* out = static_cast<char*>(m_doc.arena().allocate(size == 0 ? 1 : size, 1));
    const std::size_t length = utf8 ? decodeUtf8(begin, end, out) : decodeIso(begin, end, out);
    return XmlString{out, static_cast<std::uint32_t>(length)};
}

int XmlParser::readAttribute(XmlString& name, XmlString& value) {
    const std::string_view attrName = readName();
    if (attrName.empty()) {
        return xmlstatus::kBadAttrName;
    }
    name = XmlString{attrName.data(), static_cast<std::uint32_t>(attrName.size())};
    skipSpace();
    if (peek() != '=') {
        return xmlstatus::kEqualExpected;
    }
    ++m_pos;
    skipSpace();
    if (peek() != '"') {
        return xmlstatus::kQuoteExpected;
    }
    const char* start = ++m_pos;
    while (m_pos < m_end && rawInValue(*m_pos)) {
        ++m_pos;
    }
    if (peek() != '"') {
        return xmlstatus::kQuoteExpected;
    }
    value = decode(start, m_pos);
    ++m_pos;
    return xmlstatus::kOk;
}

int XmlParser::readDeclaration() {
    skipSpace();
    if (m_end - m_pos < 6 || std::memcmp(m_pos, "<?xml ", 6) != 0) {
        return xmlstatus::kBadHeader;
    }
    m_pos += 6;
    skipSpace();
    while (m_pos < m_end && startsName(*m_pos)) {
        XmlString name;
        XmlString value;
        if (const int status = readAttribute(name, value); status != xmlstatus::kOk) {
            return status;
        }
        if (name.view() == "version") {
            m_doc.m_version = std::string(value.view().substr(0, 19));
        } else if (name.view() == "encoding") {
            m_doc.setEncoding(equalsIgnoringCase(value.view(), "UTF8") ? EncodingUtf8
                                                                       : EncodingIso);
        }
        if (!(m_pos < m_end && isSpace(*m_pos))) {
            break;
        }
        skipSpace();
    }
    const std::string_view rest(m_pos, static_cast<std::size_t>(m_end - m_pos));
    const std::size_t close = rest.find("?>");
    if (close == std::string_view::npos) {
        return xmlstatus::kBadHeader;
    }
    m_pos += close + 2;
    return xmlstatus::kOk;
}

int XmlParser::readAttributes(XmlCtlElement& element) {
    for (;;) {
        skipSpace();
        if (!(m_pos < m_end && startsName(*m_pos))) {
            return xmlstatus::kOk;
        }
        XmlCtlAttribute& attr = element.appendAttribute();
        if (const int status = readAttribute(attr.m_name, attr.m_value); status != xmlstatus::kOk) {
            return status;
        }
        // Attributes must be separated by whitespace; without it the list ends here and the
        // start tag's end check reports the stray attribute.
        if (!(m_pos < m_end && isSpace(*m_pos))) {
            return xmlstatus::kOk;
        }
    }
}

int XmlParser::readStartTag(XmlCtlElement& element, bool& open) {
    element.reset();
    skipSpace();
    if (peek() != '<') {
        return xmlstatus::kOpenBracketExpected;
    }
    ++m_pos;
    const std::string_view name = readName();
    if (name.empty()) {
        return xmlstatus::kBadTagName;
    }
    element.m_name = XmlString{name.data(), static_cast<std::uint32_t>(name.size())};
    if (const int status = readAttributes(element); status != xmlstatus::kOk) {
        return status;
    }
    if (peek() == '/' && peek(1) == '>') {
        m_pos += 2;
        open = false;
        return xmlstatus::kOk;
    }
    if (peek() != '>') {
        return xmlstatus::kCloseBracketExpected;
    }
    ++m_pos;
    open = true;
    skipSpace();
    if (m_pos < m_end && *m_pos != '<') {
        const char* start = m_pos;
        const void* lt = std::memchr(m_pos, '<', static_cast<std::size_t>(m_end - m_pos));
        m_pos = lt ? static_cast<const char*>(lt) : m_end;
        // Before a child, the text's trailing whitespace is the line break and indentation the
        // writer put there; keeping it would make the text grow with every save.
        const char* textEnd = m_pos;
        if (peek() == '<' && peek(1) != '/') {
            while (textEnd > start && isSpace(textEnd[-1])) {
                --textEnd;
            }
        }
        element.m_text = decode(start, textEnd);
    }
    return xmlstatus::kOk;
}

int XmlParser::readEndTag(const XmlCtlElement& element) {
    skipSpace();
    if (!(peek() == '<' && peek(1) == '/')) {
        return xmlstatus::kAntiTagExpected;
    }
    m_pos += 2;
    const char* nameStart = m_pos;
    const std::string_view name = readName();
    if (name.empty()) {
        return xmlstatus::kBadTagName;
    }
    if (peek() != '>') {
        return xmlstatus::kCloseBracketExpected;
    }
    if (name != element.name()) {
        m_pos = nameStart;
        return xmlstatus::kUnmatchingAntitag;
    }
    ++m_pos;
    return xmlstatus::kOk;
}

// Iterative, so that deeply nested input cannot exhaust the stack.
int XmlParser::readTree(XmlCtlElement& top) {
    bool open = false;
    if (const int status = readStartTag(top, open); status != xmlstatus::kOk || !open) {
        return status;
    }
    XmlCtlElement* current = &top;
    while (current) {
        skipSpace();
        if (peek() == '<' && peek(1) != '/') {
            XmlCtlElement& child = current->AddChild();
            bool childOpen = false;
            if (const int status = readStartTag(child, childOpen); status != xmlstatus::kOk) {
                return status;
            }
            if (childOpen) {
                current = &child;
            }
            continue;
        }
        if (const int status = readEndTag(*current); status != xmlstatus::kOk) {
            return status;
        }
        current = current == &top ? nullptr : current->m_parent;
    }
    return xmlstatus::kOk;
}

int XmlParser::parse() {
    if (m_end - m_pos >= 3 && std::memcmp(m_pos, "\xEF\xBB\xBF", 3) == 0) {
        m_pos += 3;
    }
    if (const int status = readDeclaration(); status != xmlstatus::kOk) {
        return status;
    }
    if (const int status = readTree(m_doc.Root()); status != xmlstatus::kOk) {
        return status;
    }
    skipSpace();
    return atEnd() ? xmlstatus::kOk : xmlstatus::kUnexpectedChar;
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
