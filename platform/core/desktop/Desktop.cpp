#include "platform/core/desktop/Desktop.h"

#include "platform/core/files/DiscPath.h"

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

// Characters a file URL may carry as they are; everything else is percent-encoded so that a
// blank or a "#" in a directory name cannot change what the address means.
bool isUrlSafe(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
         c == '-' || c == '_' || c == '.' || c == '~';
}

std::string percentEncode(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (isUrlSafe(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

Result<std::string> helpUrl(const std::string& helpFile, int context) {
  std::filesystem::path html(normaliseSeparators(helpFile));
  html.replace_extension(".html");
  const auto found = findFileIgnoringCase(html.string());
  if (!found) return Error{"help file not found: " + html.string()};
  std::error_code error;
  const auto absolute = std::filesystem::absolute(*found, error);
  if (error) return Error{"cannot locate help file " + *found + ": " + error.message()};
  std::string url = "file://" + percentEncode(absolute.lexically_normal().string());
  if (context >= 0) url += "#context-" + std::to_string(context);
  return url;
}

Status Desktop::openHelp(const std::string& helpFile, int context) {
  auto url = helpUrl(helpFile, context);
  if (!url) return Error{url.error()};
  return openUrl(*url);
}

}  // namespace platform
