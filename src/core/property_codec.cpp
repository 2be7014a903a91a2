/*
 * Keyword lookup tables and the text form of each kind of property value. Each codec_text pair
 * turns a field into file text and back, taking limits and keyword tables from the codec. Integers
 * and flags go through parseDecimal, passwords are stored scrambled, and dates and times use the
 * shared date text helpers.
 */
#include "core/property_codec.h"

#include "core/date_text.h"
#include "core/password_scramble.h"
#include "core/property_table.h"
#include "core/time_units.h"
#include "platform/decimal_text.h"

#include <algorithm>

namespace ravelin {

int codeOfKeyword(std::span<const KeywordCode> table, std::string_view keyword) {
    const auto found = std::find_if(table.begin(), table.end(), [&](const KeywordCode& entry) {
        return equalsNoCase(entry.keyword, keyword);
    });
    // The comparison ignores case and the first matching entry wins; an unknown keyword gives 0.
    return found == table.end() ? 0 : found->code;
}

std::string_view keywordOfCode(std::span<const KeywordCode> table, int code) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const KeywordCode& entry) { return entry.code == code; });
    // An unknown code gives an empty view, so formatKeyword writes empty text for it.
    return found == table.end() ? std::string_view{} : found->keyword;
}

namespace codec_text {

std::string formatInteger(const PropertyCodec& /*codec*/, const int& value) {
    return std::to_string(value);
}

void parseInteger(const PropertyCodec& /*codec*/, std::string_view text, int& value) {
    value = parseDecimal(text);
}

std::string formatFlag(const PropertyCodec& /*codec*/, const bool& value) {
    return value ? "1" : "0";
}

void parseFlag(const PropertyCodec& /*codec*/, std::string_view text, bool& value) {
    // Any non-zero number counts as set: "2" reads as true and is written back as "1".
    value = parseDecimal(text) != 0;
}

std::string formatText(const PropertyCodec& /*codec*/, const std::string& value) {
    return value;
}

void parseText(const PropertyCodec& codec, std::string_view text, std::string& value) {
    value = cutText(text, codec.maxLength);
}

std::string formatPassword(const PropertyCodec& /*codec*/, const std::string& value) {
    return scramblePassword(value);
}

void parsePassword(const PropertyCodec& codec, std::string_view text, std::string& value) {
    // The text is unscrambled before it is cut, so maxLength limits the plain password.
    value = cutText(unscramblePassword(text), codec.maxLength);
}

std::string formatKeyword(const PropertyCodec& codec, const int& value) {
    return std::string(keywordOfCode(codec.keywords, value));
}

void parseKeyword(const PropertyCodec& codec, std::string_view text, int& value) {
    value = codeOfKeyword(codec.keywords, text);
}

std::string formatTimeUnit(const PropertyCodec& /*codec*/, const int& value) {
    return std::string(timeUnitKeyword(value));
}

void parseTimeUnit(const PropertyCodec& /*codec*/, std::string_view text, int& value) {
    value = timeUnitFromKeyword(text);
}

std::string formatDate(const PropertyCodec& /*codec*/, const DATETIME& value) {
    // Qualified because inside codec_text the unqualified name would find only these overloads and
    // not the general formatter.
    return ravelin::formatDate(value);
}

void parseDate(const PropertyCodec& /*codec*/, std::string_view text, DATETIME& value) {
    readDate(text, value);
}

std::string formatTime(const PropertyCodec& /*codec*/, const DATETIME& value) {
    return ravelin::formatTime(value);
}

void parseTime(const PropertyCodec& /*codec*/, std::string_view text, DATETIME& value) {
    readTime(text, value);
}

} // namespace codec_text

} // namespace ravelin
