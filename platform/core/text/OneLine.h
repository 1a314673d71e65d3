// A message folded onto one line, for logs and reports that keep one message a line: line
// ends shown as "\n" and "\r", and a message longer than `longest` characters cut with "...".
// The one such helper of the program and its tools.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline std::string foldOntoOneLine(std::string_view message, std::size_t longest = 240) {
  std::string out;
  for (const char c : message) {
    if (out.size() >= longest) {
      out += "...";
      break;
    }
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace platform
