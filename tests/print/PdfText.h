// Reading a printed document back as the user's tools see it: poppler's pdfinfo for the page
// count and pdftotext for the text, laid out as on the page or one page at a time.
#pragma once

#include <cstdio>
#include <string>

namespace pdftest {

inline std::string run(const std::string& command) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

inline bool toolsPresent() { return !run("command -v pdfinfo pdftotext 2>/dev/null").empty(); }

// The page count pdfinfo reports; -1 when it cannot read the file.
inline int pageCount(const std::string& path) {
  const std::string info = run("pdfinfo '" + path + "' 2>/dev/null");
  const auto at = info.find("Pages:");
  if (at == std::string::npos) return -1;
  return std::stoi(info.substr(at + 6));
}

// The text of the document (or of page `page`, counted from 1), with -layout keeping each
// printed line on one line of text.
inline std::string text(const std::string& path, int page = 0) {
  std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : std::string();
  return run("pdftotext -layout" + range + " '" + path + "' - 2>/dev/null");
}

}  // namespace pdftest
