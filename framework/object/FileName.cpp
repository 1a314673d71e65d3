#include "framework/object/FileName.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "framework/object/String.h"
#include "framework/object/Table.h"

namespace {

std::size_t lastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

}  // namespace

std::string filePart(std::string_view path) {
  std::size_t at = lastSeparator(path);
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
  if (at == std::string_view::npos || at == 0) return {};
  return std::string(path.substr(at + 1));
}

std::string normalizeSeparators(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

bool isAbsolutePath(std::string_view name) {
  return !name.empty() && (name[0] == '/' || name[0] == '\\');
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

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

Value readProfileSection(std::string_view path, std::string_view section) {
  Value table = makeTable(4, 100, 75);
  std::ifstream in{std::string(path)};
  std::string wanted = toUpperText(section);
  bool inSection = false;
  std::string line;
  while (std::getline(in, line)) {
    std::string_view l = trim(line);
    if (l.empty() || l.front() == ';') continue;
    if (l.front() == '[') {
      std::size_t close = l.find(']');
      inSection = close != std::string_view::npos && toUpperText(trim(l.substr(1, close - 1))) == wanted;
      continue;
    }
    if (!inSection) continue;
    std::size_t eq = l.find('=');
    if (eq == std::string_view::npos) continue;
    std::string key = toUpperText(trim(l.substr(0, eq)));
    std::string_view text = trim(l.substr(eq + 1));
    Value k = makeString(key);
    // The first occurrence of a key wins, as the profile functions read it.
    if (key.empty() || text.empty() || table.as<kivTableObject>()->contains(k)) continue;
    table.as<kivTableObject>()->put(k, makeString(text));
  }
  return table;
}
