#pragma once

#include <string_view>

namespace ravelin {

// Status codes of the XML library. 0 is success; every failure is negative and has a message
// key under which the user sees it.
namespace xmlstatus {
inline constexpr int kOk = 0;
inline constexpr int kAllocMemory = -2;
inline constexpr int kFileAuxError = -10;
inline constexpr int kFileExists = -11;
inline constexpr int kFileExistsNot = -12;
inline constexpr int kFileShare = -13;
inline constexpr int kFileHandleOvl = -14;
inline constexpr int kFileRead = -15;
inline constexpr int kFileWrite = -16;
inline constexpr int kFileTooLarge = -17;
inline constexpr int kBadHeader = -20;
inline constexpr int kUnexpectedChar = -21;
inline constexpr int kOpenBracketExpected = -22;
inline constexpr int kCloseBracketExpected = -23;
inline constexpr int kAntiTagExpected = -24;
inline constexpr int kUnmatchingAntitag = -25;
inline constexpr int kBadTagName = -26;
inline constexpr int kBadAttrName = -27;
inline constexpr int kEqualExpected = -28;
inline constexpr int kQuoteExpected = -29;
} // namespace xmlstatus

// The "MESSAGES" catalogue key of a status; "XmlCtlError" for any negative code not listed,
// empty for 0.
std::string_view xmlStatusKey(int status);

// Maps an errno value of a failed open to the library's status.
int xmlStatusFromErrno(int error);

} // namespace ravelin
