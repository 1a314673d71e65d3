// The program's INI reader, with the rules of the Windows profile-string functions the settings
// and profile files were written for:
//   - section and key names ignore (ASCII) case; text is kept as bytes (Windows-1252);
//   - names and values are trimmed of blanks and tabs; a value enclosed in matching double or
//     single quotes loses them;
//   - lines whose first non-blank character is ";" are comments; a ";" later in a line is part
//     of the value, as on Windows;
//   - the first occurrence of a key wins, and a section that appears twice is read as one;
//   - lines without "=" are ignored, as are lines before the first section;
//   - a missing or unreadable file reads as empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

using IniEntries = std::vector<std::pair<std::string, std::string>>;

class IniFile {
 public:
  static IniFile parse(std::string_view text);
  static IniFile load(const std::string& path);

  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // The section's entries in file order, keys as spelled at their first occurrence.
  IniEntries section(std::string_view section) const;
  std::vector<std::string> sectionNames() const;

 private:
  struct Section {
    std::string name;
    IniEntries entries;
  };
  const Section* find(std::string_view section) const;

  std::vector<Section> sections_;
};

// GetPrivateProfileString: the value, or `fallback` when the file, section or key is missing.
std::string readProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view fallback);

// GetPrivateProfileInt: `fallback` when the key is missing; otherwise the leading decimal
// number of the value (an optional sign, then digits), 0 when it has none.
int readProfileInt(const std::string& path, std::string_view section, std::string_view key, int fallback);

IniEntries readProfileSection(const std::string& path, std::string_view section);

// The leading decimal number of `text` as readProfileInt reads it.
int profileIntValue(std::string_view text);

}  // namespace platform
