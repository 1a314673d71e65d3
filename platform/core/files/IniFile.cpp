/*
 * Reads Windows-style settings files into ordered sections of key/value pairs, with section and
 * key lookups that ignore ASCII case. parse makes one pass over the lines, merging repeated
 * section headers and keeping the first value of a repeated key. load passes a 16 MiB limit to
 * readWholeFile and treats any failure as an empty file. The readProfile helpers load the file
 * again on every call, so lookups on an unreadable file fall back.
 */
#include "platform/core/files/IniFile.h"

#include "platform/core/text/AsciiText.h"
#include "platform/core/files/SystemPaths.h"

#include <algorithm>
#include <climits>

namespace platform {
namespace {

// Settings files are small; anything larger is not one.
constexpr std::size_t kLargestIniFile = 16u << 20;

std::string_view unquote(std::string_view value) {
  // Quotes are removed only when both ends match: 'abc' becomes abc, while "abc' is kept as it is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

IniFile IniFile::parse(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 mark from an editor
  IniFile file;
  std::size_t current = 0;  // 1 + index of the section being read; 0 before the first
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = trimBlanks(text.substr(0, end));
    // A last line with no line feed is consumed whole.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    // Only a ';' at the start of a trimmed line makes a comment; a ';' after a value stays part of
    // it.
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const auto close = line.find(']');
      // A header without ']' takes the rest of the line, so "[Sound" names section "Sound".
      const std::string_view name = trimBlanks(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
      auto existing = std::find_if(file.sections_.begin(), file.sections_.end(),
                                   [&](const Section& s) { return equalsIgnoringAsciiCase(s.name, name); });
      if (existing == file.sections_.end()) {
        file.sections_.push_back({std::string(name), {}});
        current = file.sections_.size();
      } else {
        // Stored as index + 1, so 0 means no section yet and key lines before the first header are
        // dropped.
        current = static_cast<std::size_t>(existing - file.sections_.begin()) + 1;
      }
      continue;
    }
    const auto equals = line.find('=');
    if (current == 0 || equals == std::string_view::npos) continue;
    const std::string_view key = trimBlanks(line.substr(0, equals));
    if (key.empty()) continue;
    IniEntries& entries = file.sections_[current - 1].entries;
    const bool known = std::any_of(entries.begin(), entries.end(),
                                   [&](const auto& entry) { return equalsIgnoringAsciiCase(entry.first, key); });
    // The first value of a key wins; later lines with the same key, in any case, are ignored.
    if (!known) entries.emplace_back(std::string(key), std::string(unquote(trimBlanks(line.substr(equals + 1)))));
  }
  return file;
}

IniFile IniFile::load(const std::string& path) {
  auto text = readWholeFile(path, kLargestIniFile);
  return text ? parse(*text) : IniFile();
}

const IniFile::Section* IniFile::find(std::string_view section) const {
  for (const auto& candidate : sections_) {
    if (equalsIgnoringAsciiCase(candidate.name, section)) return &candidate;
  }
  return nullptr;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  const Section* found = find(section);
  if (!found) return std::nullopt;
  for (const auto& [name, value] : found->entries) {
    if (equalsIgnoringAsciiCase(name, key)) return value;
  }
  return std::nullopt;
}

IniEntries IniFile::section(std::string_view section) const {
  const Section* found = find(section);
  // Returns a copy of the entries, or an empty list for an unknown section.
  return found ? found->entries : IniEntries{};
}

std::vector<std::string> IniFile::sectionNames() const {
  std::vector<std::string> names;
  for (const auto& section : sections_) names.push_back(section.name);
  return names;
}

std::string readProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view fallback) {
  auto value = IniFile::load(path).value(section, key);
  return value ? *value : std::string(fallback);
}

int profileIntValue(std::string_view text) {
  text = trimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  long long number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Capping at INT_MAX + 1 prevents overflow and still lets "-2147483648" reach INT_MIN;
    // "99999999999" clamps to INT_MAX, "12abc" gives 12 and "abc" gives 0.
    number = std::min<long long>(number * 10 + (c - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) number = -number;
  return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

int readProfileInt(const std::string& path, std::string_view section, std::string_view key, int fallback) {
  auto value = IniFile::load(path).value(section, key);
  // The fallback is used only when the key is absent; a present but non-numeric value gives 0.
  return value ? profileIntValue(*value) : fallback;
}

IniEntries readProfileSection(const std::string& path, std::string_view section) {
  return IniFile::load(path).section(section);
}

}  // namespace platform
