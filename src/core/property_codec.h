#pragma once

// How one stored setting of an object kind turns into its text in the job file and back. Every
// row of a kind's property table (property_table.h) carries a codec made by one of the templates
// in namespace codec. Their template arguments are the path to the field in the kind's settings
// struct: one member pointer, or several for a field of a nested struct.
//
//     codec::integer<&WaitSettings::time>()
//     codec::integer<&CopyFilesSettings::age, &AgeFilter::deltaTime>()
//     codec::keyword<&WaitSettings::mode>(kWaitModes)
//     codec::text<&SomeSettings::account>(49)
//
// The text forms, by codec and the field type it takes:
//   integer   int: decimal; reads leading blanks, an optional sign and the leading digits (no
//             digits read 0)
//   flag      bool: "1" or "0"; reads like integer, anything but 0 is true
//   text      std::string as it is; text(n) keeps the first n characters of what it reads
//   password  std::string, plain in memory and scrambled in the file (password_scramble.h);
//             password(n) keeps n characters like text(n)
//   keyword   int: the keyword of the code in a KeywordCode table; reads a keyword in any letter
//             case, an unknown one as 0; writes "" for a code without a keyword
//   timeUnit  int: the time-unit keyword ("Seconds" ... "Years"; see time_units.h), likewise
//   date      DATETIME: "YYYY-MM-DD"; reading sets only the date parts (see date_text.h)
//   time      DATETIME: "HH:MM:SS"; reading sets only the time parts
//   custom<format, parse>  any field through two functions of the kind's own: format takes the
//             field's value and returns its text, parse takes the text and returns the value

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace ravelin {

struct DATETIME;

struct KeywordCode {
    std::string_view keyword;
    int code = 0;
};

// The code of keyword in any letter case; 0 when the table does not hold it.
int codeOfKeyword(std::span<const KeywordCode> table, std::string_view keyword);
// The keyword of code; empty when the table does not hold it.
std::string_view keywordOfCode(std::span<const KeywordCode> table, int code);

struct PropertyCodec {
    using Format = std::string (*)(const PropertyCodec& codec, const void* settings);
    using Parse = void (*)(const PropertyCodec& codec, std::string_view text, void* settings);

    const void* settingsType = nullptr; // settingsTypeId of the struct the functions work on
    Format formatField = nullptr;
    Parse parseField = nullptr;
    std::size_t maxLength = std::string_view::npos; // of text and password
    std::span<const KeywordCode> keywords{};        // of keyword

    // settings must point to a struct of the type the codec was made for.
    std::string format(const void* settings) const { return formatField(*this, settings); }
    void parse(std::string_view text, void* settings) const { parseField(*this, text, settings); }
};

// One address per settings struct, so that an object can check that a codec is one of its own.
template <class Settings>
inline constexpr char kSettingsTypeTag = 0;

template <class Settings>
constexpr const void* settingsTypeId() {
    return &kSettingsTypeTag<Settings>;
}

// A codec bound to a field of Settings, as the templates in namespace codec make it. Only rows of
// the table of the same struct take it (settingsTable in property_table.h).
template <class Settings>
struct FieldCodec {
    PropertyCodec codec;
};

// The text forms behind the codecs (property_codec.cpp).
namespace codec_text {
std::string formatInteger(const PropertyCodec& codec, const int& value);
void parseInteger(const PropertyCodec& codec, std::string_view text, int& value);
std::string formatFlag(const PropertyCodec& codec, const bool& value);
void parseFlag(const PropertyCodec& codec, std::string_view text, bool& value);
std::string formatText(const PropertyCodec& codec, const std::string& value);
void parseText(const PropertyCodec& codec, std::string_view text, std::string& value);
std::string formatPassword(const PropertyCodec& codec, const std::string& value);
void parsePassword(const PropertyCodec& codec, std::string_view text, std::string& value);
std::string formatKeyword(const PropertyCodec& codec, const int& value);
void parseKeyword(const PropertyCodec& codec, std::string_view text, int& value);
std::string formatTimeUnit(const PropertyCodec& codec, const int& value);
void parseTimeUnit(const PropertyCodec& codec, std::string_view text, int& value);
std::string formatDate(const PropertyCodec& codec, const DATETIME& value);
void parseDate(const PropertyCodec& codec, std::string_view text, DATETIME& value);
std::string formatTime(const PropertyCodec& codec, const DATETIME& value);
void parseTime(const PropertyCodec& codec, std::string_view text, DATETIME& value);
} // namespace codec_text

namespace codec_detail {

template <class Class, class Member>
Class classOf(Member Class::*);

// The field that a path of member pointers leads to from the settings struct.
template <auto First, auto... Rest>
struct Field {
    using Settings = decltype(classOf(First));

    template <class S>
    static auto& in(S& settings) {
        if constexpr (sizeof...(Rest) == 0) {
            return settings.*First;
        } else {
            return Field<Rest...>::in(settings.*First);
        }
    }
    using Value = std::remove_cvref_t<decltype(in(std::declval<Settings&>()))>;
};

template <auto Format, class F>
std::string formatField(const PropertyCodec& codec, const void* settings) {
    return Format(codec, F::in(*static_cast<const typename F::Settings*>(settings)));
}

template <auto Parse, class F>
void parseField(const PropertyCodec& codec, std::string_view text, void* settings) {
    Parse(codec, text, F::in(*static_cast<typename F::Settings*>(settings)));
}

// The codec with its functions bound to the field of the path.
template <auto Format, auto Parse, auto... Path>
constexpr auto bind(PropertyCodec codec = {}) {
    using F = Field<Path...>;
    codec.settingsType = settingsTypeId<typename F::Settings>();
    codec.formatField = &formatField<Format, F>;
    codec.parseField = &parseField<Parse, F>;
    return FieldCodec<typename F::Settings>{codec};
}

template <class Value, auto... Path>
constexpr bool fieldIs() {
    return std::is_same_v<typename Field<Path...>::Value, Value>;
}

template <auto Format, class T>
std::string formatCustom(const PropertyCodec& /*codec*/, const T& value) {
    return std::string(Format(value));
}

template <auto Parse, class T>
void parseCustom(const PropertyCodec& /*codec*/, std::string_view text, T& value) {
    value = Parse(text);
}

} // namespace codec_detail

namespace codec {

template <auto... Path>
constexpr auto integer() {
    static_assert(codec_detail::fieldIs<int, Path...>(), "integer takes an int field");
    return codec_detail::bind<&codec_text::formatInteger, &codec_text::parseInteger, Path...>();
}

template <auto... Path>
constexpr auto flag() {
    static_assert(codec_detail::fieldIs<bool, Path...>(), "flag takes a bool field");
    return codec_detail::bind<&codec_text::formatFlag, &codec_text::parseFlag, Path...>();
}

template <auto... Path>
constexpr auto text(std::size_t maxLength = std::string_view::npos) {
    static_assert(codec_detail::fieldIs<std::string, Path...>(), "text takes a string field");
    return codec_detail::bind<&codec_text::formatText, &codec_text::parseText, Path...>(
        {.maxLength = maxLength});
}

template <auto... Path>
constexpr auto password(std::size_t maxLength = std::string_view::npos) {
    static_assert(codec_detail::fieldIs<std::string, Path...>(), "password takes a string field");
    return codec_detail::bind<&codec_text::formatPassword, &codec_text::parsePassword, Path...>(
        {.maxLength = maxLength});
}

template <auto... Path>
constexpr auto keyword(std::span<const KeywordCode> keywords) {
    static_assert(codec_detail::fieldIs<int, Path...>(), "keyword takes an int field");
    return codec_detail::bind<&codec_text::formatKeyword, &codec_text::parseKeyword, Path...>(
        {.keywords = keywords});
}

template <auto... Path>
constexpr auto timeUnit() {
    static_assert(codec_detail::fieldIs<int, Path...>(), "timeUnit takes an int field");
    return codec_detail::bind<&codec_text::formatTimeUnit, &codec_text::parseTimeUnit, Path...>();
}

template <auto... Path>
constexpr auto date() {
    static_assert(codec_detail::fieldIs<DATETIME, Path...>(), "date takes a DATETIME field");
    return codec_detail::bind<&codec_text::formatDate, &codec_text::parseDate, Path...>();
}

template <auto... Path>
constexpr auto time() {
    static_assert(codec_detail::fieldIs<DATETIME, Path...>(), "time takes a DATETIME field");
    return codec_detail::bind<&codec_text::formatTime, &codec_text::parseTime, Path...>();
}

template <auto Format, auto Parse, auto... Path>
constexpr auto custom() {
    using Value = typename codec_detail::Field<Path...>::Value;
    return codec_detail::bind<&codec_detail::formatCustom<Format, Value>,
                              &codec_detail::parseCustom<Parse, Value>, Path...>();
}

} // namespace codec

} // namespace ravelin
