#pragma once

// Small text helpers the object kinds share: keyword enumerations of the file form, the
// one-line form of free texts in information lists, and the catalogue of the running job.

#include <span>
#include <string>
#include <string_view>

namespace ravelin {

class Catalogue;
class OBJECT;

struct KeywordCode {
    std::string_view keyword;
    int code = 0;
};

// The code of keyword in any letter case; 0 when the table does not hold it.
int codeOfKeyword(std::span<const KeywordCode> table, std::string_view keyword);
// The keyword of code; empty when the table does not hold it.
std::string_view keywordOfCode(std::span<const KeywordCode> table, int code);

// text as one row of an information list: trailing control characters removed, carriage
// returns dropped and line feeds turned into blanks.
std::string singleLineText(std::string_view text);

// The catalogue of the run object's job is attached to, or an empty one (every key reads as
// itself) outside a run. The result lives at least as long as the attachment.
const Catalogue& runCatalogue(const OBJECT& object);

} // namespace ravelin
