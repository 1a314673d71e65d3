// Bytes shown as upper-case hexadecimal pairs ("20 05"), so byte-exact expectations read as the
// layouts they check.
#pragma once

#include <string>
#include <string_view>

inline std::string hexBytes(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}
