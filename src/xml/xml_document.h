#pragma once

// The system's own XML dialect: a declaration, elements with double-quoted attributes, at most
// one run of text per element before its first child, and "&#xHH;" character references. All
// text inside is Windows-1252; the encoding mode only decides the conversion at the file edge.
//
// A document owns every node and string of its tree in one arena: nodes are never freed one by
// one, only all together by Clear() or the document's destructor. Pointers to elements and
// attributes stay valid until then. Out of memory surfaces as std::bad_alloc from the building
// operations and as xmlstatus::kAllocMemory from LoadFile and ParseText.

#include "xml/xml_status.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace ravelin {

class XmlCtlDocument;
class XmlArena;

// The largest file LoadFile reads. Jobs and parameter files are a few megabytes at most; the
// bound keeps a stray disk image or sparse file from being read whole before it is rejected.
inline constexpr std::uint64_t kMaxXmlFileBytes = std::uint64_t{256} << 20;

enum Encoding { EncodingIso = 1, EncodingUtf8 = 2 };

// A string owned by the document's arena. A null data pointer means "absent", which the dialect
// distinguishes from empty in a few places (an element without text, a nameless element).
struct XmlString {
    const char* data = nullptr;
    std::uint32_t size = 0;

    bool absent() const { return data == nullptr; }
    std::string_view view() const {
        return data ? std::string_view(data, size) : std::string_view();
    }
};

// True when the text is empty or consists of bytes 0x01 to 0x20 only.
bool xmlIsBlank(std::string_view text);

class XmlCtlAttribute {
public:
    std::string_view name() const { return m_name.view(); }
    std::string_view value() const { return m_value.view(); }
    bool NameIs(std::string_view name) const { return m_name.view() == name; }
    void SetValueInt(int value);
    XmlCtlAttribute* NextAttribute() const { return m_next; }

private:
    friend class XmlCtlElement;
    friend class XmlParser;
    friend class XmlArena;
    explicit XmlCtlAttribute(XmlCtlDocument& doc) : m_doc(&doc) {}

    XmlCtlDocument* m_doc;
    XmlCtlAttribute* m_next = nullptr;
    XmlString m_name;
    XmlString m_value;
};

class XmlCtlElement {
public:
    XmlCtlElement(const XmlCtlElement&) = delete;
    XmlCtlElement& operator=(const XmlCtlElement&) = delete;

    std::string_view name() const { return m_name.view(); }
    bool hasName() const { return !m_name.absent(); }
    // Case-sensitive; an absent name compares as empty.
    bool NameIs(std::string_view name) const { return m_name.view() == name; }
    void SetName(std::string_view name);

    std::string_view text() const { return m_text.view(); }
    bool hasText() const { return !m_text.absent(); }
    void SetText(std::string_view text);
    void SetText(int value);

    XmlCtlElement* parent() const { return m_parent; }
    XmlCtlElement* FirstChild() const { return m_firstChild; }
    XmlCtlElement* NextSibling() const { return m_next; }
    std::size_t childCount() const { return m_childCount; }
    // The first child with this name, or null.
    XmlCtlElement* FindChild(std::string_view name) const;
    // The next element with this name after this one in document order (descendants first, then
    // following siblings, then the following siblings of ancestors), or null.
    XmlCtlElement* FindNextInDocument(std::string_view name) const;
    // Appends a child; a default-constructed view gives a nameless child. Returns the new child.
    XmlCtlElement& AddChild(std::string_view name = {});
    XmlCtlElement& AddChildText(std::string_view name, std::string_view text);

    XmlCtlAttribute* FirstAttribute() const { return m_firstAttr; }
    std::size_t attributeCount() const { return m_attrCount; }
    // The first attribute with this name (case-sensitive), or null.
    XmlCtlAttribute* FindAttribute(std::string_view name) const;
    // The value, or the fallback when the attribute is missing, cut to maxChars characters.
    std::string AttrText(std::string_view name, std::string_view fallback = {},
                         std::size_t maxChars = std::string::npos) const;
    // The value read as a decimal integer (whitespace, sign, digits; no digits give 0), or the
    // fallback when the attribute is missing.
    int AttrInt(std::string_view name, int fallback) const;
    // Appends an attribute; an existing one of the same name is kept.
    XmlCtlAttribute& AddAttr(std::string_view name, std::string_view value);
    XmlCtlAttribute& AddAttrInt(std::string_view name, int value);

    // Lists are texts of items separated by one character. One child per item (items cut to
    // 4,999 characters); with a blank attribute name the item becomes the child's text.
    void AddListChildren(std::string_view childName, std::string_view attrName,
                         std::string_view list, char separator);
    // Joins the attribute (or text) of every child named childName with the separator; the
    // result is cut to bufferSize - 1 characters.
    std::string JoinListChildren(std::string_view childName, std::string_view attrName,
                                 std::size_t bufferSize, char separator) const;
    // Records (cut to 9,999 characters) of fields (cut to 999) become one child each, with one
    // attribute per pair of field and name from attrNames (split by fieldSeparator).
    void AddRecordChildren(std::string_view list, char fieldSeparator, char recordSeparator,
                           std::string_view childName, std::string_view attrNames);
    std::string JoinRecordChildren(std::size_t bufferSize, char fieldSeparator,
                                   char recordSeparator, std::string_view childName,
                                   std::string_view attrNames) const;

private:
    friend class XmlCtlDocument;
    friend class XmlParser;
    friend class XmlWriter;
    friend class XmlArena;
    explicit XmlCtlElement(XmlCtlDocument& doc, XmlCtlElement* parent)
        : m_doc(&doc), m_parent(parent) {}
    void reset();
    XmlCtlAttribute& appendAttribute();

    XmlCtlDocument* m_doc;
    XmlCtlElement* m_parent;
    XmlCtlElement* m_next = nullptr;
    XmlCtlElement* m_firstChild = nullptr;
    XmlCtlElement* m_lastChild = nullptr;
    XmlCtlAttribute* m_firstAttr = nullptr;
    XmlCtlAttribute* m_lastAttr = nullptr;
    XmlString m_name;
    XmlString m_text;
    std::uint32_t m_childCount = 0;
    std::uint32_t m_attrCount = 0;
};

// Outcome of LoadFile and ParseText: a status and, for a parse error, the 1-based line and
// column (bytes from the start of the line) where reading stopped; both 0 otherwise.
struct XmlResult {
    int status = xmlstatus::kOk;
    int line = 0;
    int column = 0;

    bool ok() const { return status == xmlstatus::kOk; }
};

class XmlCtlDocument {
public:
    XmlCtlDocument();
    ~XmlCtlDocument();
    XmlCtlDocument(const XmlCtlDocument&) = delete;
    XmlCtlDocument& operator=(const XmlCtlDocument&) = delete;

    // Drops the root's name, text, children and attributes and releases the whole tree.
    void Clear();

    // Reads the whole file and parses it. The tree of a failed parse is partly filled and should
    // be discarded. The encoding mode changes only through the declaration. Anything but a
    // regular file (a folder, pipe or device) gives kFileAuxError without blocking, a file above
    // kMaxXmlFileBytes kFileTooLarge before anything is read.
    XmlResult LoadFile(const std::filesystem::path& path);
    // Parses text up to its first NUL byte.
    XmlResult ParseText(std::string_view text);
    // Writes the document in its encoding mode, streamed to disk. The file is replaced only once
    // the new content is completely written (see FileReplacement): a failure leaves the previous
    // file untouched. A read-only file gives kFileShare, a target that is not a regular file
    // kFileWrite. Returns a status.
    int SaveFile(const std::filesystem::path& path) const;
    // The document as the text SaveFile writes. Levels nested deeper than 256 are written without
    // indentation.
    std::string toText() const;

    XmlCtlElement& Root() { return *m_root; }
    const XmlCtlElement& Root() const { return *m_root; }

    Encoding encoding() const { return m_encoding; }
    void setEncoding(Encoding encoding) { m_encoding = encoding; }
    // The declaration's version (at most 19 characters); never written back.
    const std::string& version() const { return m_version; }

private:
    friend class XmlCtlElement;
    friend class XmlCtlAttribute;
    friend class XmlParser;
    XmlString store(std::string_view text);
    XmlArena& arena() { return *m_arena; }
    // Parses a source that lives as long as the tree (in the arena).
    XmlResult parseSource(std::string_view source);

    std::unique_ptr<XmlArena> m_arena;
    std::unique_ptr<XmlCtlElement> m_root;
    Encoding m_encoding = EncodingIso;
    std::string m_version;
};

} // namespace ravelin
