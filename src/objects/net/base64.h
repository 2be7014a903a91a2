#pragma once

// Base64 (RFC 4648, alphabet A-Z a-z 0-9 + /, padding "=") for SMTP logins and attachments.

#include <cstddef>
#include <string>
#include <string_view>

namespace ravelin {

// bytes encoded on one line.
std::string encodeBase64(std::string_view bytes);

// Encodes a byte stream given in pieces into lines of kLineLength characters separated by CR LF
// (the limit mail allows), with no line break after the last line.
class Base64Lines {
public:
    static constexpr std::size_t kLineLength = 76;

    // The text for the next piece; bytes that do not make a full group of three wait for the
    // next piece.
    std::string add(std::string_view bytes);
    // The text for the bytes still waiting, padded.
    std::string finish();

private:
    void put(std::string_view encoded, std::string& out);

    std::string m_carry;
    std::size_t m_column = 0;
};

} // namespace ravelin
