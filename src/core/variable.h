#pragma once

// One variable of a store: a case-insensitive name and a typed value. Computed system variables
// (the date and time of the Sys store) carry a system code and get their value from the clock
// whenever a store reads them.

#include "core/clock.h"
#include "platform/decimal_text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace ravelin {

enum class DataType : std::uint8_t { None = 0, Text = 1, Integer = 2, Double = 3, Binary = 4 };

// The store's return code; any other integer may be stored too and reads as no text.
namespace returncode {
inline constexpr int kNone = 0;
inline constexpr int kOk = 1;
inline constexpr int kError = 2;
inline constexpr int kTimeout = 3;
inline constexpr int kOutOfData = 4;
} // namespace returncode

// Longest name a reference in a text can carry.
inline constexpr std::size_t kMaxReferenceName = 199;

// The type objects declare their results under: "string", "long", "double", "blob"; any other
// name counts as Text.
DataType dataTypeFromDeclaration(std::string_view declaration);
// "string", "long", "double" or "blob"; "string" for None.
std::string_view declarationName(DataType type);
// The "DATATYPES" catalogue key of a type ("Text", "Integer", "Double", "Binary"); empty for None.
std::string_view dataTypeKey(DataType type);
// The "RETURNCODES" catalogue key of a return code ("Ok" ... "OutOfData"); empty for others.
std::string_view returnCodeKey(int returnCode);

// Decimal form; with a width, the digits zero-padded to min(width, 9) and the sign in front.
std::string formatInteger(std::int32_t value, int width = 0);
// The shortest decimal form that reads back as the same number ("0.1", "3", "1e+21").
std::string formatDouble(double value);
// A decimal number at the start of text (blanks, sign, digits, fraction, exponent); 0 without
// one, and 0 for a number outside the range of a double or spelled as infinity or NaN.
double parseReal(std::string_view text);

// True when name starts with "Sys.", "Env." or "Par." in any letter case.
bool hasGlobalPrefix(std::string_view name);
// ASCII case-insensitive equality: the comparison of variable names.
bool namesEqual(std::string_view a, std::string_view b);
// A hash of a name that names equal by namesEqual share.
std::uint32_t nameHash(std::string_view name);

// Text and Binary values of this many bytes or more are kept in one shared buffer that is never
// written to again: copying the variable, as every link a token follows copies its store, then
// copies a pointer instead of a document. Smaller values stay in the variable itself.
inline constexpr std::size_t kSharedValueSize = 4096;

class VARIABLE {
public:
    VARIABLE() = default;
    explicit VARIABLE(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    DataType type() const { return m_type; }
    // 0 for a plain variable; 1 to 11 for a computed system variable.
    int systemCode() const { return m_systemCode; }
    void setSystemCode(int code) { m_systemCode = code; }
    // Digits of the zero-padded text form of an Integer; 0 for none.
    int width() const { return m_width; }
    void setWidth(int width) { m_width = width; }

    void clearValue();
    // A Text value ends at its first zero byte, as the texts it is made for do.
    void setText(std::string_view text);
    // A Binary value keeps every byte, zero bytes included.
    void setBytes(std::string_view bytes);
    void setInteger(std::int32_t value);
    void setDouble(double value);
    // Takes the type, value and system code of other; name and width stay.
    void assignValue(const VARIABLE& other);
    // Replaces value and type by the clock's reading for this variable's system code; a plain
    // variable is left alone.
    void recompute(const DATETIME& now);

    // What the variable shows: the text, the padded Integer, the Double's decimal form, the
    // Binary bytes up to the first zero byte, nothing for no value.
    std::string text() const;
    // Text and Binary: the byte count; Integer and Double: the length of the text form.
    std::size_t textLength() const;
    // The raw value: Text and Binary all value bytes, Integer its unpadded digits, Double its
    // text form, nothing for no value.
    std::string bytes() const;
    // Integer itself, Double truncated toward zero (clamped), Text read as an integer; else 0.
    std::int32_t number() const;
    // Integer and Double exactly, Text read as a number; else 0.
    double real() const;

    // The stored value bytes of a Text or Binary; empty for the other types. Valid until the
    // value changes.
    std::string_view valueBytes() const { return m_shared ? *m_shared : std::string_view(m_bytes); }
    // The buffer of a Text or Binary value of kSharedValueSize bytes or more, which stays as it
    // is for as long as anyone holds it; null for other values.
    const std::shared_ptr<const std::string>& sharedValue() const { return m_shared; }

private:
    // Makes bytes the value of type, in m_bytes or in a new shared buffer by their size.
    void storeBytes(std::string_view bytes, DataType type);
    [[gnu::noinline]] void storeShared(std::string_view bytes);

    std::string m_name;
    std::string m_bytes; // a small Text or Binary value
    std::shared_ptr<const std::string> m_shared;
    double m_real = 0.0;
    std::int32_t m_integer = 0;
    int m_systemCode = 0;
    int m_width = 0;
    DataType m_type = DataType::None;
};

} // namespace ravelin
