#pragma once

// The dialect's reader, apart from what is made of what it reads: it checks the source piece by
// piece and hands declaration attributes, elements, attributes and texts to a handler, which
// builds a tree (XmlParser) or only notes where the elements it looks for stand (XmlRecords).
// Values reach the handler as they stand in the source; decoding them is the handler's business.
// A zero byte ends the source as its end does: texts in this system end at their first one, and
// a document read from a variable is scanned in place rather than cut to a copy first.
//
// A handler provides:
//   void declarationAttribute(std::string_view name, std::string_view raw);
//   void startElement(std::string_view name);
//   void attribute(std::string_view name, std::string_view raw, bool plain); // plain: nothing
//                                                                          // in raw to decode
//   void text(std::string_view raw); // never empty
//   void endElement();

#include "xml/xml_chars.h"
#include "xml/xml_status.h"

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace ravelin {

template <typename Handler>
class XmlScanner {
public:
    // source must outlive the scanner; so must handler.
    XmlScanner(std::string_view source, Handler& handler)
        : m_handler(handler), m_begin(source.data()), m_pos(source.data()),
          m_end(source.data() + source.size()) {}

    // Reads the declaration and the top element with everything inside it. Returns a status; on
    // failure offset() is the byte position where reading stopped. Throws what the handler
    // throws.
    int parse() {
        if (m_end - m_pos >= 3 && std::memcmp(m_pos, "\xEF\xBB\xBF", 3) == 0) {
            m_pos += 3;
        }
        if (const int status = readDeclaration(); status != xmlstatus::kOk) {
            return status;
        }
        if (const int status = readTree(); status != xmlstatus::kOk) {
            return status;
        }
        skipSpace();
        return peek() == '\0' ? xmlstatus::kOk : xmlstatus::kUnexpectedChar;
    }

    std::size_t offset() const { return static_cast<std::size_t>(m_pos - m_begin); }

private:
    char peek(std::size_t ahead = 0) const { return m_pos + ahead < m_end ? m_pos[ahead] : '\0'; }

    void skipSpace() {
        while (m_pos < m_end && xmlchars::isSpace(*m_pos)) {
            ++m_pos;
        }
    }

    std::string_view readName() {
        const char* start = m_pos;
        if (m_pos < m_end && xmlchars::startsName(*m_pos)) {
            ++m_pos;
            while (m_pos < m_end && xmlchars::continuesName(*m_pos)) {
                ++m_pos;
            }
        }
        return std::string_view(start, static_cast<std::size_t>(m_pos - start));
    }

    int readAttribute(std::string_view& name, std::string_view& value, bool& plain) {
        name = readName();
        if (name.empty()) {
            return xmlstatus::kBadAttrName;
        }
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
        m_pos = xmlchars::skipRawInValue(m_pos, m_end, plain);
        if (peek() != '"') {
            return xmlstatus::kQuoteExpected;
        }
        value = std::string_view(start, static_cast<std::size_t>(m_pos - start));
        ++m_pos;
        return xmlstatus::kOk;
    }

    int readDeclaration() {
        skipSpace();
        if (m_end - m_pos < 6 || std::memcmp(m_pos, "<?xml ", 6) != 0) {
            return xmlstatus::kBadHeader;
        }
        m_pos += 6;
        skipSpace();
        while (m_pos < m_end && xmlchars::startsName(*m_pos)) {
            std::string_view name;
            std::string_view value;
            bool plain = false;
            if (const int status = readAttribute(name, value, plain); status != xmlstatus::kOk) {
                return status;
            }
            m_handler.declarationAttribute(name, value);
            if (!(m_pos < m_end && xmlchars::isSpace(*m_pos))) {
                break;
            }
            skipSpace();
        }
        const std::string_view rest(m_pos, static_cast<std::size_t>(m_end - m_pos));
        const std::size_t close = rest.find("?>");
        if (close == std::string_view::npos || std::memchr(m_pos, '\0', close) != nullptr) {
            return xmlstatus::kBadHeader;
        }
        m_pos += close + 2;
        return xmlstatus::kOk;
    }

    int readAttributes() {
        for (;;) {
            skipSpace();
            if (!(m_pos < m_end && xmlchars::startsName(*m_pos))) {
                return xmlstatus::kOk;
            }
            std::string_view name;
            std::string_view value;
            bool plain = false;
            if (const int status = readAttribute(name, value, plain); status != xmlstatus::kOk) {
                return status;
            }
            m_handler.attribute(name, value, plain);
            // Attributes must be separated by whitespace; without it the list ends here and the
            // start tag's end check reports the stray attribute.
            if (!(m_pos < m_end && xmlchars::isSpace(*m_pos))) {
                return xmlstatus::kOk;
            }
        }
    }

    // A start tag and the text after it; open tells whether the element has an end tag to come.
    int readStartTag(bool& open) {
        skipSpace();
        if (peek() != '<') {
            return xmlstatus::kOpenBracketExpected;
        }
        ++m_pos;
        m_name = readName();
        if (m_name.empty()) {
            return xmlstatus::kBadTagName;
        }
        m_handler.startElement(m_name);
        if (const int status = readAttributes(); status != xmlstatus::kOk) {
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
        if (peek() != '<' && peek() != '\0') {
            readText();
        }
        return xmlstatus::kOk;
    }

    void readText() {
        const char* start = m_pos;
        const void* lt = std::memchr(m_pos, '<', static_cast<std::size_t>(m_end - m_pos));
        m_pos = lt ? static_cast<const char*>(lt) : m_end;
        if (const void* zero = std::memchr(start, '\0', static_cast<std::size_t>(m_pos - start))) {
            m_pos = static_cast<const char*>(zero);
        }
        // Before a child, the text's trailing whitespace is the line break and indentation the
        // writer put there; keeping it would make the text grow with every save.
        const char* textEnd = m_pos;
        if (peek() == '<' && peek(1) != '/') {
            while (textEnd > start && xmlchars::isSpace(textEnd[-1])) {
                --textEnd;
            }
        }
        m_handler.text(std::string_view(start, static_cast<std::size_t>(textEnd - start)));
    }

    int readEndTag(std::string_view openName) {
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
        if (name != openName) {
            m_pos = nameStart;
            return xmlstatus::kUnmatchingAntitag;
        }
        ++m_pos;
        return xmlstatus::kOk;
    }

    // Iterative, so that deeply nested input cannot exhaust the stack.
    int readTree() {
        std::vector<std::string_view> open; // names of the open elements, innermost last
        bool isOpen = false;
        if (const int status = readStartTag(isOpen); status != xmlstatus::kOk) {
            return status;
        }
        if (!isOpen) {
            m_handler.endElement();
            return xmlstatus::kOk;
        }
        open.push_back(m_name);
        while (!open.empty()) {
            skipSpace();
            if (peek() == '<' && peek(1) != '/') {
                if (const int status = readStartTag(isOpen); status != xmlstatus::kOk) {
                    return status;
                }
                if (isOpen) {
                    open.push_back(m_name);
                } else {
                    m_handler.endElement();
                }
                continue;
            }
            if (const int status = readEndTag(open.back()); status != xmlstatus::kOk) {
                return status;
            }
            open.pop_back();
            m_handler.endElement();
        }
        return xmlstatus::kOk;
    }

    Handler& m_handler;
    const char* m_begin;
    const char* m_pos;
    const char* m_end;
    std::string_view m_name; // of the last start tag read
};

} // namespace ravelin
