/*
 * Gives a VARIABLE its typed value and conversions, and supplies the case-insensitive name
 * comparison and hash that the store's index relies on. Names are handled eight bytes at a time:
 * short names pack into one word, longer ones load as overlapping words, and foldedWord lowers the
 * ASCII capitals in each, so namesEqual and nameHash see the same folded words. A Text or Binary
 * value sits in m_bytes or m_shared, an Integer in m_integer, a Double in m_real; every setter
 * empties or zeroes the rest.
 */
#include "core/variable.h"

#include "core/calendar.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace ravelin {

namespace {

// Widths above nine pad to nine digits, and negative widths pad to none.
constexpr int kMaxPadding = 9;
// Multiplying a byte value by this repeats it in all eight bytes of a word.
constexpr std::uint64_t kEveryByte = 0x0101010101010101;

// Eight bytes of a name with the ASCII capitals among them made small, all at once: a byte gets
// 0x20 added where its low seven bits lie between 'A' and 'Z' and its top bit is clear.
std::uint64_t foldedWord(std::uint64_t word) {
    // With each top bit cleared, the additions below stay inside their byte: the largest sum is
    // 0x7F + 0x3F.
    const std::uint64_t low7 = word & (0x7F * kEveryByte);
    const std::uint64_t fromA = low7 + (0x80 - 'A') * kEveryByte;
    const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kEveryByte;
    // For 'C' (0x43), fromA is 0x82 with its top bit set and pastZ is 0x68 with it clear, so the
    // byte is marked; for '[' (0x5B), pastZ reaches 0x80, so it is not; ~word drops bytes of 0x80
    // and above.
    const std::uint64_t capitals = fromA & ~pastZ & ~word & (0x80 * kEveryByte);
    // The mark 0x80 shifted right by two is 0x20 in the same byte, and a capital has that bit
    // clear, so OR adds it: 'C' becomes 'c'.
    return word | (capitals >> 2);
}

std::uint64_t wordAt(const char* at) {
    std::uint64_t word = 0;
    // memcpy loads eight bytes from any alignment; the byte order is the machine's, the same for
    // every name compared.
    std::memcpy(&word, at, sizeof word);
    return word;
}

// A name shorter than eight bytes as one word, read with whole loads (a byte-wise copy into a
// word on the stack would stall the load that follows). Names of the same length give equal
// words exactly when their bytes are equal.
std::uint64_t shortNameWord(std::string_view name) {
    const char* at = name.data();
    const std::size_t size = name.size();
    if (size >= 4) {
        std::uint32_t head = 0;
        std::uint32_t tail = 0;
        std::memcpy(&head, at, 4);
        // From four to seven bytes, the first four and the last four overlap and together cover
        // every byte: "abcde" packs "abcd" and "bcde".
        std::memcpy(&tail, at + size - 4, 4);
        return head | std::uint64_t{tail} << 32;
    }
    if (size == 0) {
        return 0;
    }
    const auto byte = [at](std::size_t i) {
        return std::uint64_t{static_cast<unsigned char>(at[i])};
    };
    // Bytes 0, size/2 and size-1 cover every position of a one- to three-byte name, and the top
    // bytes stay zero. Different lengths can pack alike: "a" and "aa" both give three 'a' bytes.
    return byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16;
}

// Calls take(word) with the folded words that cover name: its whole eight-byte words, the last
// one overlapping the one before where the size is no multiple of eight.
template <typename Take>
void forEachFoldedWord(std::string_view name, Take take) {
    const std::size_t size = name.size();
    if (size < 8) {
        take(foldedWord(shortNameWord(name)));
        return;
    }
    // The loop stops while one full word remains, which the last load takes: size 20 reads at 0, 8
    // and 12, and size 16 reads at 0 and 8.
    for (std::size_t at = 0; at + 8 < size; at += 8) {
        take(foldedWord(wordAt(name.data() + at)));
    }
    take(foldedWord(wordAt(name.data() + size - 8)));
}

bool isBlankByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 0x20;
}

std::string_view skipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlankByte(text[i])) {
        ++i;
    }
    return text.substr(i);
}

std::string twoDigitsJoined(int a, int b, int c, char separator, bool yearFirst) {
    std::array<char, 32> buffer{};
    if (yearFirst) {
        std::snprintf(buffer.data(), buffer.size(), "%04d%c%02d%c%02d", a, separator, b, separator,
                      c);
    } else {
        std::snprintf(buffer.data(), buffer.size(), "%02d%c%02d%c%02d", a, separator, b, separator,
                      c);
    }
    return buffer.data();
}

} // namespace

DataType dataTypeFromDeclaration(std::string_view declaration) {
    if (declaration == "long") {
        return DataType::Integer;
    }
    if (declaration == "double") {
        return DataType::Double;
    }
    if (declaration == "blob") {
        return DataType::Binary;
    }
    return DataType::Text;
}

std::string_view declarationName(DataType type) {
    switch (type) {
    case DataType::Integer:
        return "long";
    case DataType::Double:
        return "double";
    case DataType::Binary:
        return "blob";
    case DataType::None:
    case DataType::Text:
        break;
    }
    return "string";
}

std::string_view dataTypeKey(DataType type) {
    switch (type) {
    case DataType::Text:
        return "Text";
    case DataType::Integer:
        return "Integer";
    case DataType::Double:
        return "Double";
    case DataType::Binary:
        return "Binary";
    case DataType::None:
        break;
    }
    return {};
}

std::string_view returnCodeKey(int returnCode) {
    switch (returnCode) {
    case returncode::kOk:
        return "Ok";
    case returncode::kError:
        return "Error";
    case returncode::kTimeout:
        return "Timeout";
    case returncode::kOutOfData:
        return "OutOfData";
    default:
        return {};
    }
}

std::string formatInteger(std::int32_t value, int width) {
    // Through 64 bits so that the most negative value has a magnitude.
    const std::int64_t wide = value;
    std::array<char, 24> digits;
    const char* end =
        std::to_chars(digits.data(), digits.data() + digits.size(), wide < 0 ? -wide : wide).ptr;
    const auto count = static_cast<std::size_t>(end - digits.data());
    // For -42 with width 5, two digits are padded to five, giving "-00042"; a width of 12 is taken
    // as 9.
    const auto padded = static_cast<std::size_t>(std::clamp(width, 0, kMaxPadding));
    std::string text;
    text.reserve(1 + std::max(count, padded));
    if (wide < 0) {
        text += '-';
    }
    text.append(padded > count ? padded - count : 0, '0');
    text.append(digits.data(), count);
    return text;
}

std::string formatDouble(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

double parseReal(std::string_view text) {
    text = skipBlanks(text);
    // from_chars takes no leading plus, so one is dropped first; "+-5" keeps its plus and reads as
    // 0, as does a lone "+".
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars skips no blanks, hence skipBlanks above. It reports out-of-range input as an
    // error and does parse infinity and NaN spellings, so all of these become 0.
    if (result.ec != std::errc{} || std::isnan(value) || std::isinf(value)) {
        return 0.0;
    }
    return value;
}

bool hasGlobalPrefix(std::string_view name) {
    // Every name a store looks up passes here: most are turned away by their fourth character.
    if (name.size() < 4 || name[3] != '.') {
        return false;
    }
    // The four bytes pack as one word, folded so that "SYS." matches "sys."; the dot is no capital
    // and passes unchanged.
    const std::uint64_t prefix = foldedWord(shortNameWord(name.substr(0, 4)));
    return prefix == foldedWord(shortNameWord("sys.")) ||
           prefix == foldedWord(shortNameWord("env.")) ||
           prefix == foldedWord(shortNameWord("par."));
}

bool namesEqual(std::string_view a, std::string_view b) {
    const std::size_t size = a.size();
    // Lengths must match first, because short words of different lengths can coincide, as "a" and
    // "aa" do.
    if (size != b.size()) {
        return false;
    }
    if (size < 8) {
        return foldedWord(shortNameWord(a)) == foldedWord(shortNameWord(b));
    }
    for (std::size_t at = 0; at + 8 < size; at += 8) {
        if (foldedWord(wordAt(a.data() + at)) != foldedWord(wordAt(b.data() + at))) {
            return false;
        }
    }
    return foldedWord(wordAt(a.data() + size - 8)) == foldedWord(wordAt(b.data() + size - 8));
}

std::uint32_t nameHash(std::string_view name) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
    // Seeding with the length keeps names whose packed words coincide apart in the hash.
    std::uint64_t hash = name.size() * kMultiplier;
    forEachFoldedWord(name, [&hash](std::uint64_t word) {
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    });
    // The high half is folded into the low before truncating, because the index picks a slot by
    // the low bits.
    hash ^= hash >> 32;
    return static_cast<std::uint32_t>(hash);
}

void VARIABLE::clearValue() {
    m_bytes.clear();
    if (m_shared) [[unlikely]] {
        m_shared.reset();
    }
    m_integer = 0;
    m_real = 0.0;
    m_type = DataType::None;
}

void VARIABLE::setText(std::string_view text) {
    storeBytes(text.substr(0, text.find('\0')), DataType::Text);
}

void VARIABLE::setBytes(std::string_view bytes) {
    storeBytes(bytes, DataType::Binary);
}

// The new value is made before the old one goes, so that bytes may be a view of it. Records
// write small values by the million: their path stays short, the shared buffer is made apart.
void VARIABLE::storeBytes(std::string_view bytes, DataType type) {
    // A value of 4095 bytes stays in m_bytes; one of 4096 bytes goes to a new shared buffer.
    if (bytes.size() < kSharedValueSize) [[likely]] {
        m_bytes.assign(bytes);
        // Released only after the assign, so bytes that view the old shared buffer stay valid
        // while they are copied.
        if (m_shared) [[unlikely]] {
            m_shared.reset();
        }
    } else {
        storeShared(bytes);
    }
    m_integer = 0;
    m_real = 0.0;
    m_type = type;
}

void VARIABLE::storeShared(std::string_view bytes) {
    // The copy is made before m_bytes is cleared, so bytes may view m_bytes.
    auto shared = std::make_shared<const std::string>(bytes);
    m_bytes.clear();
    m_shared = std::move(shared);
}

void VARIABLE::setInteger(std::int32_t value) {
    clearValue();
    m_integer = value;
    m_type = DataType::Integer;
}

void VARIABLE::setDouble(double value) {
    clearValue();
    m_real = value;
    m_type = DataType::Double;
}

void VARIABLE::assignValue(const VARIABLE& other) {
    if (this == &other) {
        return;
    }
    m_bytes = other.m_bytes;
    m_shared = other.m_shared;
    m_integer = other.m_integer;
    m_real = other.m_real;
    m_type = other.m_type;
    m_systemCode = other.m_systemCode;
}

void VARIABLE::recompute(const DATETIME& now) {
    switch (m_systemCode) {
    case 1:
        // setInteger and setText leave m_systemCode set, so the variable keeps computing on later
        // reads.
        return setInteger(now.day);
    case 2:
        return setInteger(now.month);
    case 3:
        return setInteger(now.year);
    case 4:
        return setInteger(now.hour);
    case 5:
        return setInteger(now.minute);
    case 6:
        return setInteger(now.second);
    case 7:
        return setText(twoDigitsJoined(now.year, now.month, now.day, '-', true));
    case 8:
        return setText(twoDigitsJoined(now.hour, now.minute, now.second, ':', false));
    case 9:
        // Codes 9 to 11 read tomorrow: addDays carries past the end of a month or year into the
        // next.
        return setInteger(addDays(now, 1).day);
    case 10:
        return setInteger(addDays(now, 1).month);
    case 11:
        return setInteger(addDays(now, 1).year);
    default:
        return;
    }
}

std::string VARIABLE::text() const {
    switch (m_type) {
    case DataType::Text:
        return std::string(valueBytes());
    case DataType::Integer:
        return formatInteger(m_integer, m_width);
    case DataType::Double:
        return formatDouble(m_real);
    case DataType::Binary: {
        const std::string_view bytes = valueBytes();
        return std::string(bytes.substr(0, bytes.find('\0')));
    }
    case DataType::None:
        break;
    }
    return {};
}

std::size_t VARIABLE::textLength() const {
    switch (m_type) {
    case DataType::Text:
    case DataType::Binary:
        // Binary counts every byte, zero bytes included, so this can exceed the length of text().
        return valueBytes().size();
    case DataType::Integer:
    case DataType::Double:
        return text().size();
    case DataType::None:
        break;
    }
    return 0;
}

std::string VARIABLE::bytes() const {
    switch (m_type) {
    case DataType::Text:
    case DataType::Binary:
        return std::string(valueBytes());
    case DataType::Integer:
        return formatInteger(m_integer);
    case DataType::Double:
        return formatDouble(m_real);
    case DataType::None:
        break;
    }
    return {};
}

std::int32_t VARIABLE::number() const {
    switch (m_type) {
    case DataType::Integer:
        return m_integer;
    case DataType::Double: {
        // NaN would pass through clamp unchanged, so it is caught first.
        if (std::isnan(m_real)) {
            return 0;
        }
        constexpr double kMin = std::numeric_limits<std::int32_t>::min();
        constexpr double kMax = std::numeric_limits<std::int32_t>::max();
        // Clamping comes before the cast because converting a double outside the int32 range is
        // undefined: 3e10 gives 2147483647, and -2.7 gives -2.
        return static_cast<std::int32_t>(std::trunc(std::clamp(m_real, kMin, kMax)));
    }
    case DataType::Text:
        return parseDecimal(valueBytes());
    case DataType::Binary:
    case DataType::None:
        break;
    }
    return 0;
}

double VARIABLE::real() const {
    switch (m_type) {
    case DataType::Integer:
        return m_integer;
    case DataType::Double:
        return m_real;
    case DataType::Text:
        return parseReal(valueBytes());
    case DataType::Binary:
    case DataType::None:
        break;
    }
    return 0.0;
}

} // namespace ravelin
