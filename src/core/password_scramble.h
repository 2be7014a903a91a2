#pragma once

// Passwords stored in job files are scrambled reversibly with a fixed key. This only keeps them
// from being read at a glance; it is no protection against anyone who has the file and the
// program. The file format requires it, so it stays compatible.

#include <string>
#include <string_view>

namespace ravelin {

// Same length as the input; a non-zero byte never becomes zero. Bytes from the first zero byte
// on are copied unchanged (the stored form ends at the first zero).
std::string scramblePassword(std::string_view plain);
// The exact inverse of scramblePassword.
std::string unscramblePassword(std::string_view scrambled);

} // namespace ravelin
