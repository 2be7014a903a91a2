// Any input must parse or fail cleanly. Whatever parses must write text that parses again, and
// saving must settle: a few rounds may drop what the dialect cannot carry (leading whitespace,
// bytes the UTF-8 mode cannot name), after that the text must stay the same. Walking records
// must agree with the tree: the same failure at the same place, or the same elements.

#include "xml/xml_document.h"
#include "xml/xml_records.h"

#include <cstdlib>
#include <string_view>

namespace {

using namespace ravelin;

void checkRecordsAgree(std::string_view input, const XmlCtlDocument& doc, const XmlResult& tree) {
    // The first child's name, so that inputs with records to walk are common.
    const XmlCtlElement* first = doc.Root().FirstChild();
    const std::string tag(tree.ok() && first != nullptr ? first->name() : "a");
    XmlRecords records;
    const XmlResult walked = records.open(std::string(input), tag);
    if (walked.status != tree.status || walked.line != tree.line || walked.column != tree.column) {
        std::abort();
    }
    if (!tree.ok()) {
        return;
    }
    std::size_t index = 0;
    for (const XmlCtlElement* at = doc.Root().FindNextInDocument(tag); at != nullptr;
         at = at->FindNextInDocument(tag), ++index) {
        if (index >= records.size()) {
            std::abort();
        }
        const XmlRecord& record = records.read(index);
        if (record.text != at->text() || record.attributes.size() != at->attributeCount()) {
            std::abort();
        }
        const XmlCtlAttribute* attribute = at->FirstAttribute();
        for (const XmlRecordAttribute& read : record.attributes) {
            if (read.name != attribute->name() || read.value != attribute->value()) {
                std::abort();
            }
            attribute = attribute->NextAttribute();
        }
    }
    if (index != records.size()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    XmlCtlDocument doc;
    const XmlResult parsed = doc.ParseText(input);
    checkRecordsAgree(input, doc, parsed);
    if (!parsed.ok()) {
        return 0;
    }
    std::string text = doc.toText();
    for (int round = 0; round < 4; ++round) {
        if (!doc.ParseText(text).ok()) {
            std::abort();
        }
        std::string next = doc.toText();
        if (next == text) {
            return 0;
        }
        text = std::move(next);
    }
    std::abort();
}
