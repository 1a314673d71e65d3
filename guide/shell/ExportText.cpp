/*
 * Gives the exports their shared text forms: CSV fields, HTML-escaped text, file addresses and the
 * message naming the saved files. Each function works on its input alone and keeps no state.
 */
#include "guide/shell/ExportText.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "framework/runtime/HostServices.h"

namespace exporttext {

std::string csvField(std::string_view text) {
  std::string field(text);
  if (!field.empty() && std::string_view("=+-@").find(field.front()) != std::string_view::npos) field.insert(0, "'");
  // A size change means the apostrophe went in, so such a field is always quoted: =SUM(A1) becomes
  // '=SUM(A1) inside quotes, while abc stays bare.
  const bool plain = field.find_first_of(",\"\r\n") == std::string::npos && field.size() == text.size() &&
                     (field.empty() || (field.front() != ' ' && field.back() != ' '));
  if (plain) return field;
  std::string quoted = "\"";
  for (char c : field) {
    // An inner quote is doubled, as CSV reads it.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string htmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string fileUrl(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '~' || c == '/' || c == '.';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string savedFilesMessage(std::string_view lead, const std::vector<std::string>& written, std::string_view in,
                              std::string_view tail) {
  namespace fs = std::filesystem;
  std::string message(lead);
  // Three files read "a and b and c"; no commas are put in.
  for (std::size_t i = 0; i < written.size(); ++i) message += (i ? " and " : "") + fs::path(written[i]).filename().string();
  if (written.empty()) return message + std::string(tail);
  std::string folder = fs::path(written.front()).parent_path().string();
  if (const char* home = std::getenv("HOME"); home && *home) {
    const std::size_t n = std::strlen(home);
    // With HOME "/home/u", "/home/u/docs" becomes "~/docs" but "/home/user" is left whole, since
    // the next character must be "/" or the end.
    if (folder.rfind(home, 0) == 0 && (folder.size() == n || folder[n] == '/')) folder = "~" + folder.substr(n);
  }
  message += std::string(in) + "\n" + host::utf8ToWindows1252(folder);
  return tail.empty() ? message : message + "\n" + std::string(tail);
}

}  // namespace exporttext
