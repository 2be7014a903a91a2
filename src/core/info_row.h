#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

class Catalogue;

// One row of an object's information list, already resolved to text: the label is an
// "INFOPROMPT" catalogue text (the first row carries the family's "INFO" class text and the
// kind's default name instead).
struct InfoRow {
    std::string label;
    std::string value;
    friend bool operator==(const InfoRow&, const InfoRow&) = default;
};

// Appends a kind's rows to its information list, each labelled with the "INFOPROMPT" text of
// its key:
//
//     return infoList(catalogue)
//         .textUnlessBlank("WriteFileFile", settings().file)
//         .info("WriteFileMode", append ? "WriteFileAppend" : "WriteFileCreate")
//         .oneLine("WriteFileText", settings().text);
class InfoList {
public:
    // The catalogue must outlive the list.
    InfoList(const Catalogue& catalogue, std::vector<InfoRow> rows);

    // The value as it is.
    InfoList& text(std::string_view key, std::string value);
    // Left out when the value is blank.
    InfoList& textUnlessBlank(std::string_view key, std::string_view value);
    // A free text on one line (see singleLineText), cut to maxLength characters.
    InfoList& oneLine(std::string_view key, std::string_view text,
                      std::size_t maxLength = std::string_view::npos);
    // The "INFO" text of infoKey with params.
    InfoList& info(std::string_view key, std::string_view infoKey,
                   const std::vector<std::string>& params = {});

    const Catalogue& catalogue() const { return *m_catalogue; }
    operator std::vector<InfoRow>() const { return m_rows; }

private:
    const Catalogue* m_catalogue;
    std::vector<InfoRow> m_rows;
};

// text as one row of an information list: trailing control characters removed, carriage
// returns dropped and line feeds turned into lineSeparator.
std::string singleLineText(std::string_view text, std::string_view lineSeparator = " ");

} // namespace ravelin
