/*
 * Splits and joins paths, accepting both '/' and '\' as separators. It checks and deletes files
 * through stat and unlink, and loads one section of a profile file into a new table with
 * upper-cased keys.
 */
#include "framework/object/FileName.h"

#include <sys/stat.h>
#include <unistd.h>


#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "platform/core/files/IniFile.h"

namespace {

std::size_t lastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

}  // namespace

std::string filePart(std::string_view path) {
  std::size_t at = lastSeparator(path);
  // A separator at index 0 counts as none, so "/a" comes back whole rather than as "a".
  if (at == std::string_view::npos || at == 0) return std::string(path);
  return std::string(path.substr(at + 1));
}

std::string directoryPart(std::string_view path) {
  std::size_t at = lastSeparator(path);
  if (at == std::string_view::npos || at == 0) return {};
  return std::string(path.substr(0, at));
}

std::string extensionPart(std::string_view path) {
  std::size_t at = path.rfind('.');
  // The dot is searched over the whole path, not just the file part, so "dir.v/file" gives
  // "v/file". A leading dot, as in ".kiv", gives empty.
  if (at == std::string_view::npos || at == 0) return {};
  return std::string(path.substr(at + 1));
}

std::string joinPath(std::string_view directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  std::string out(directory);
  if (out.back() != '/' && out.back() != '\\') out += '/';
  while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
  out += name;
  return out;
}

bool fileExists(std::string_view path) {
  struct stat st;
  return ::stat(std::string(path).c_str(), &st) == 0;
}

bool deleteFile(std::string_view path) { return ::unlink(std::string(path).c_str()) == 0; }

Value readProfileSection(std::string_view path, std::string_view section) {
  Value table = makeTable(4, 100, 75);
  for (const auto& [key, text] : platform::readProfileSection(std::string(path), section)) {
    // Keys with empty text are left out; the first occurrence of a key wins.
    Value k = makeString(toUpperText(key));
    if (key.empty() || text.empty() || asTable(table)->contains(k)) continue;
    asTable(table)->put(k, makeString(text));
  }
  return table;
}
