/*
 * Builds the rows of an information list. Each chained call appends one row, labelled by the
 * catalogue's "INFOPROMPT" text for its key, and returns the list so the calls can be chained.
 * Free text is flattened to a single line before it is shown.
 */
#include "core/info_row.h"

#include "core/catalogue.h"
#include "core/comparison.h"

namespace ravelin {

InfoList::InfoList(const Catalogue& catalogue, std::vector<InfoRow> rows)
    : m_catalogue(&catalogue), m_rows(std::move(rows)) {}

InfoList& InfoList::text(std::string_view key, std::string value) {
    m_rows.push_back({m_catalogue->text("INFOPROMPT", key), std::move(value)});
    return *this;
}

InfoList& InfoList::textUnlessBlank(std::string_view key, std::string_view value) {
    return isBlankText(value) ? *this : text(key, std::string(value));
}

InfoList& InfoList::oneLine(std::string_view key, std::string_view text, std::size_t maxLength) {
    std::string line = singleLineText(text);
    // The cut comes after flattening, so the limit also counts the separators that replaced line
    // feeds.
    if (line.size() > maxLength) {
        line.resize(maxLength);
    }
    return this->text(key, std::move(line));
}

InfoList& InfoList::info(std::string_view key, std::string_view infoKey,
                         const std::vector<std::string>& params) {
    return text(key, m_catalogue->text("INFO", infoKey, params));
}

std::string singleLineText(std::string_view text, std::string_view lineSeparator) {
    // Trailing control characters below 32 go first, so a final line feed leaves no trailing
    // separator: "a\r\nb\n" loses its last "\n", its "\r" is dropped and its inner "\n" becomes "
    // ", giving "a b".
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 32) {
        text.remove_suffix(1);
    }
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') {
            line += lineSeparator;
        } else if (c != '\r') {
            line += c;
        }
    }
    return line;
}

} // namespace ravelin
