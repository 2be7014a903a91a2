// Any input must parse or fail cleanly. Whatever parses must write text that parses again, and
// saving must settle: a few rounds may drop what the dialect cannot carry (leading whitespace,
// bytes the UTF-8 mode cannot name), after that the text must stay the same.

#include "xml/xml_document.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ravelin::XmlCtlDocument doc;
    if (!doc.ParseText(input).ok()) {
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
